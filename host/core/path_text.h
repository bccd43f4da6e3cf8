// Paths as the interface holds them. A path that is valid UTF-8 travels as
// itself; any other path (a name in Latin-1 from an old archive, say) travels
// as its file URL, so that no byte of it is lost on the way to the page and
// back. The page shows such a name with each invalid byte as U+FFFD, as GLib's
// display names do.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lirrow {

// The text the interface gets for a path: the path, or its file URL.
std::string path_to_text(const std::string& path);

// The path that a text from the interface names: the text itself, or the local
// path of a file URL. Nothing for a text holding a NUL character (the system
// would stop reading the path there) or a file URL that names no local file.
std::optional<std::string> path_from_text(std::string_view text);

// A file URL to a local path. Only URLs without a host, or with "localhost",
// name a file on this machine.
std::optional<std::string> file_url_to_path(const std::string& url);

}  // namespace lirrow
