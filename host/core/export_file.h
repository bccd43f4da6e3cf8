// Writing an export (highlights as Markdown, a copy of a document with its
// highlights) to the path the reader chose in the save dialog: whole or not
// at all, never over the document it was made from.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "result.h"

namespace lirrow {

// The bytes an export's body stands for: the body itself ("text"), or the
// bytes it spells in base64 ("base64"; a document's bytes may hold NULs,
// which a command's text never does).
Result<std::string> export_bytes(const std::string& body, const std::string& encoding);

// Writes `bytes` to `path` through a file of its own in the same folder,
// renamed over `path` once complete, with `mode`: a reader of `path` sees the
// old file or the whole new one, and a failure leaves no part behind. The
// error names the folder that refused, or the path that is no file to write.
std::optional<Error> write_export(const std::string& path, const std::string& bytes, mode_t mode);

// Whether both paths name one existing file (links followed).
bool same_file(const std::string& a, const std::string& b);

}  // namespace lirrow
