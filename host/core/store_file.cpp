#include "store_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include <glib.h>
#include <glib/gstdio.h>
#include <nlohmann/json.hpp>

#include "fs_util.h"

namespace lirrow {
namespace {

std::string parent_dir(const std::string& path) {
  gchar* dir = g_path_get_dirname(path.c_str());
  std::string result = dir;
  g_free(dir);
  return result;
}

bool is_readable_json(const std::string& text) {
  return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr) &&
         nlohmann::json::accept(text);
}

bool write_all(int fd, const std::string& content) {
  size_t written = 0;
  while (written < content.size()) {
    ssize_t n = write(fd, content.data() + written, content.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    written += static_cast<size_t>(n);
  }
  return true;
}

// Writes a temporary file beside the target, flushes it to disk and renames it
// over the target, so a crash mid-write leaves either the old or the new content.
Result<std::monostate> replace_file_atomically(const std::string& path, const std::string& content) {
  std::string temp = path + ".XXXXXX";
  FileHandle file(g_mkstemp_full(temp.data(), O_WRONLY | O_CLOEXEC, 0644));
  if (!file) return os_error(errno);
  if (!write_all(file.get(), content) || fsync(file.get()) != 0 || rename(temp.c_str(), path.c_str()) != 0) {
    int err = errno;
    unlink(temp.c_str());
    return os_error(err);
  }
  FileHandle dir(open(parent_dir(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir) fsync(dir.get());
  return std::monostate{};
}

}  // namespace

std::optional<std::string> resolve_store_path(const std::string& user_data_dir) {
  if (user_data_dir.empty() || !g_path_is_absolute(user_data_dir.c_str())) return std::nullopt;
  gchar* path = g_build_filename(user_data_dir.c_str(), kAppId, kStoreFileName, nullptr);
  std::string result = path;
  g_free(path);
  return result;
}

std::optional<std::string> legacy_store_path(const char* appdata_env) {
  if (!appdata_env || !g_utf8_validate(appdata_env, -1, nullptr)) return std::nullopt;
  gchar* path = g_build_filename(appdata_env, "Quenby", kStoreFileName, nullptr);
  std::string result = path;
  g_free(path);
  return result;
}

void StoreFile::migrate_legacy() const {
  if (path_exists(store_path_) || !legacy_path_ || !path_exists(*legacy_path_)) return;
  g_mkdir_with_parents(parent_dir(store_path_).c_str(), 0755);
  std::string content;
  if (!read_whole_file(*legacy_path_, content)) return;
  replace_file_atomically(store_path_, content);
}

std::string StoreFile::load() const {
  migrate_legacy();
  std::string content;
  if (!read_whole_file(store_path_, content)) return {};
  if (!g_utf8_validate(content.data(), static_cast<gssize>(content.size()), nullptr)) return {};
  return content;
}

Result<std::monostate> StoreFile::save(const std::string& content) const {
  migrate_legacy();
  if (g_mkdir_with_parents(parent_dir(store_path_).c_str(), 0755) != 0) return os_error(errno);

  std::string previous;
  if (is_regular_file(store_path_) && read_whole_file(store_path_, previous) && !previous.empty() &&
      !is_readable_json(previous)) {
    std::string kept = store_path_ + kUnreadableSuffix;
    if (rename(store_path_.c_str(), kept.c_str()) != 0) return os_error(errno);
  }
  return replace_file_atomically(store_path_, content);
}

}  // namespace lirrow
