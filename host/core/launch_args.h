// Which command-line arguments name a PDF the reader should open.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fs_util.h"

namespace lirrow {

// The command line as the program reads it: its own options, and the arguments that
// may name documents.
struct LaunchOptions {
  bool automation = false;  // lets WebKitWebDriver drive the window (tests)
  bool devtools = false;    // web inspector and the context menu
  bool help = false;
  bool version = false;
  // Everything that is not an option, in order, for accepted_pdf_paths.
  std::vector<std::string> documents;
  // Options the program does not know, in order: they are ignored.
  std::vector<std::string> ignored;
};

// Reads the arguments after the program's own path. An argument that starts with "-"
// is an option, except "-" alone; "--" ends the options, and a later argument
// that starts with "-" is a file in the working directory: it is passed on as
// "./-…", so that arg_to_path does not take it for an option. Unknown options
// are set aside in `ignored`.
LaunchOptions read_launch_options(const std::vector<std::string>& args);

// The text of --help.
std::string launch_usage(std::string_view program);

// One argument text to an absolute path, as a Linux program takes it: every
// character is part of the name (spaces, quotes, colons); a relative name is
// taken against base_dir (the working directory when empty), its folder
// resolved as the system does; a URI (one that names no file here) goes
// through GIO, which turns a file URI into its local path. Nothing for
// options, empty arguments and URIs that name no local file.
std::optional<std::string> arg_to_path(std::string_view arg, const std::string& base_dir = {});

// An existing regular file (links followed) whose extension is "pdf" in any case,
// or whose first five bytes are "%PDF-".
bool is_pdf_file(const std::string& path);

// The same test of a file already found at `path`.
bool is_pdf_file(const FoundFile& file, const std::string& path);

// The arguments that arg_to_path turns into a path passing is_pdf_file, in order,
// as absolute paths. Relative ones are taken against base_dir, or the working
// directory when it is empty.
std::vector<std::string> accepted_pdf_paths(const std::vector<std::string>& args, const std::string& base_dir = {});

// The document a launch asks for: its first accepted PDF; without one, the
// first argument that names a path where nothing is, so that the interface
// can say which file it could not find. Nothing when neither is there.
std::optional<std::string> launch_document(const std::vector<std::string>& args, const std::string& base_dir = {});

}  // namespace lirrow
