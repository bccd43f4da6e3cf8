// Which addresses the interface may hand to the system's default handler.
#pragma once

#include <string_view>

namespace lirrow {

// The support page; a build-time setting.
inline constexpr const char* kSupportUrl = "https://buymeacoffee.com/lirrow";

// Mail and telephone links, web addresses, and the support page's host. Never
// local files, ftp or anything else.
bool url_in_open_scope(std::string_view url);

}  // namespace lirrow
