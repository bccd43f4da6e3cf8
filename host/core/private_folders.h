// The folders the program writes in: its data folder (the store) and its cache
// folder, each with the web view's own folder beneath it. Only the user may
// read them: they hold full paths, thumbnails and reading progress.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "result.h"

namespace lirrow {

inline constexpr const char* kWebViewFolderName = "webview";

struct ProgramFolders {
  std::string data;           // <user data dir>/com.quenby.app
  std::string cache;          // <user cache dir>/com.quenby.app
  std::string webview_data;   // <data>/webview
  std::string webview_cache;  // <cache>/webview

  // Parents first, so that making them in this order makes each one's parent.
  std::vector<std::string> all() const { return {data, webview_data, cache, webview_cache}; }
};

// The folders below the user's data and cache folders, or nothing when either
// is not an absolute path.
std::optional<ProgramFolders> program_folders(const std::string& user_data_dir, const std::string& user_cache_dir);

// Creates each folder (and missing parents) with mode 0700, and takes group
// and other permissions from one that exists already (an earlier release, or
// WebKit, created it 0755). Goes on past a failure; gives the first.
Result<std::monostate> make_private_folders(const ProgramFolders& folders);

}  // namespace lirrow
