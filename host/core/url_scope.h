// Which addresses the interface may hand to the system's default handler.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lirrow {

// The support page; a build-time setting.
inline constexpr const char* kSupportUrl = "https://buymeacoffee.com/lirrow";

// Mail links, web addresses, and the support page's host: the schemes the
// interface follows. Never local files, telephone links, ftp or anything else.
bool url_in_open_scope(std::string_view url);

// The address as it goes to the handler, or nothing when it is out of scope.
// A web address goes as it is. A mail link keeps its recipients and only the
// fields to, cc, bcc, subject and body: others (attach=, which some mail
// programs take as local files to attach) are dropped. What it keeps is
// escaped anew, so no field can hide another behind a separator a mail program
// reads differently.
std::optional<std::string> url_for_default_handler(std::string_view url);

}  // namespace lirrow
