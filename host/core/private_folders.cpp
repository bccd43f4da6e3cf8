/*
 * Names the four folders the program writes in and makes them open to their owner only.
 * program_folders just joins paths and leaves the disk alone. Its result goes to
 * make_private_folders, which takes the folders in the order all() gives, tries each one whatever
 * happened before, and reports the first errno met.
 */
#include "private_folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <glib.h>
#include <glib/gstdio.h>

#include "fs_util.h"
#include "store_file.h"

namespace lirrow {
namespace {

constexpr mode_t kPrivateFolderMode = 0700;

std::string joined(const std::string& dir, const char* name) {
  gchar* path = g_build_filename(dir.c_str(), name, nullptr);
  std::string result = path;
  g_free(path);
  return result;
}

// 0 or the errno of the failure.
int make_private(const std::string& dir) {
  // The mode given here reaches only folders this call makes; one that exists keeps its own until
  // the fchmod below.
  if (g_mkdir_with_parents(dir.c_str(), kPrivateFolderMode) != 0) return errno;
  // A link to a folder elsewhere is the user's choice of place; the folder it
  // names is still the program's.
  FileHandle folder(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  struct stat st;
  if (!folder || fstat(folder.get(), &st) != 0) return errno;
  // The mask takes in the setuid, setgid and sticky bits, so 02700 is reset just as 0755 is.
  // Reading and setting the mode through one descriptor keeps both on the same folder.
  if ((st.st_mode & 07777) != kPrivateFolderMode && fchmod(folder.get(), kPrivateFolderMode) != 0) return errno;
  return 0;
}

}  // namespace

std::optional<ProgramFolders> program_folders(const std::string& user_data_dir, const std::string& user_cache_dir) {
  if (user_data_dir.empty() || !g_path_is_absolute(user_data_dir.c_str()) || user_cache_dir.empty() ||
      !g_path_is_absolute(user_cache_dir.c_str())) {
    return std::nullopt;
  }
  ProgramFolders folders;
  folders.data = joined(user_data_dir, kAppId);
  folders.cache = joined(user_cache_dir, kAppId);
  folders.webview_data = joined(folders.data, kWebViewFolderName);
  folders.webview_cache = joined(folders.cache, kWebViewFolderName);
  return folders;
}

Result<std::monostate> make_private_folders(const ProgramFolders& folders) {
  int first = 0;
  for (const auto& dir : folders.all()) {
    int err = make_private(dir);
    if (err != 0 && first == 0) first = err;
  }
  if (first != 0) return os_error(first);
  return std::monostate{};
}

}  // namespace lirrow
