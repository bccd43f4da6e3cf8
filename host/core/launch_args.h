// Which command-line arguments name a PDF the reader should open.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fs_util.h"

namespace lirrow {

// One argument text to a path: strips white space and stray quotes, ignores options,
// converts file URLs, keeps drive and share paths as they are. Nothing for options,
// empty arguments and file URLs that name no local file.
std::optional<std::string> arg_to_path(std::string_view arg);

// An existing regular file (links followed) whose extension is "pdf" in any case,
// or whose first five bytes are "%PDF-".
bool is_pdf_file(const std::string& path);

// The same test of a file already found at `path`.
bool is_pdf_file(const FoundFile& file, const std::string& path);

// The arguments that arg_to_path turns into a path passing is_pdf_file, in order,
// as absolute paths. Relative ones are taken against base_dir, or the working
// directory when it is empty.
std::vector<std::string> accepted_pdf_paths(const std::vector<std::string>& args,
                                            const std::string& base_dir = {});

}  // namespace lirrow
