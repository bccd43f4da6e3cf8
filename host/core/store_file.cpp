#include "store_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

#include <glib.h>
#include <glib/gstdio.h>

#include "fs_util.h"
#include "store_document.h"

namespace lirrow {
namespace {

// How long a read or write waits for another program's hold on the store
// folder. Holds last one write; past this, the other program is stuck and the
// store is used without the lock.
constexpr gint64 kLockWaitMicroseconds = gint64{2} * G_USEC_PER_SEC;

std::string parent_dir(const std::string& path) {
  gchar* dir = g_path_get_dirname(path.c_str());
  std::string result = dir;
  g_free(dir);
  return result;
}

std::string base_name(const std::string& path) {
  gchar* name = g_path_get_basename(path.c_str());
  std::string result = name;
  g_free(name);
  return result;
}

// flock(2) on the folder itself: no lock file, and the lock ends with the
// descriptor, also when the program is killed. A file system without such
// locks is used without them.
class FolderLock {
 public:
  FolderLock(const std::string& dir, int operation, gint64 wait_microseconds = kLockWaitMicroseconds)
      : folder_(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (!folder_) return;
    gint64 deadline = g_get_monotonic_time() + wait_microseconds;
    while (flock(folder_.get(), operation | LOCK_NB) != 0) {
      if ((errno != EWOULDBLOCK && errno != EINTR) || g_get_monotonic_time() > deadline) return;
      g_usleep(5000);
    }
    held_ = true;
  }

  bool held() const { return held_; }

 private:
  FileHandle folder_;
  bool held_ = false;
};

// The store holds full paths, thumbnails and reading progress: only its owner
// reads it.
constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

// What is at the path: nothing (absent), its bytes, or why it could not be
// read. Only a path that names nothing counts as absent; a file that is there
// but cannot be opened or read (permissions, I/O, no /proc for the reopen) is
// an error, so that it is never taken for "no store yet".
Result<std::optional<std::string>> read_if_present(const std::string& path) {
  FoundFile found = FoundFile::at(path);
  if (found.error() == ENOENT) return std::optional<std::string>();
  if (found.error() != 0) return os_error(found.error());
  if (!found.is_regular()) return os_error(g_file_test(path.c_str(), G_FILE_TEST_IS_DIR) ? EISDIR : EINVAL);
  FileHandle file = found.open_for_reading();
  std::string content;
  if (!file || !read_to_end(file.get(), content)) return os_error(errno);
  return std::optional<std::string>(std::move(content));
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
// `refused` tells that the folder would not take the temporary file.
// The new file is its owner's only, whatever the mode of the file it replaces.
Result<std::monostate> replace_file_atomically(const std::string& path, const std::string& content,
                                               bool* refused = nullptr) {
  std::string temp = path + kTemporarySuffix;
  FileHandle file(g_mkstemp_full(temp.data(), O_WRONLY | O_CLOEXEC, kFileMode));
  if (!file) {
    int err = errno;
    if (refused) *refused = err == EACCES || err == EPERM;
    return os_error(err);
  }
  if (!write_all(file.get(), content) || fsync(file.get()) != 0 || rename(temp.c_str(), path.c_str()) != 0) {
    int err = errno;
    unlink(temp.c_str());
    return os_error(err);
  }
  FileHandle dir(open(parent_dir(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir) fsync(dir.get());
  return std::monostate{};
}

// Overwrites an existing regular file from its start, cuts it to the new
// length and flushes it. Not atomic: a crash mid-write leaves a mixed file.
// The new length is reserved first, so that a full disk (or a file size limit)
// fails the save before any byte of the old content changes.
Result<std::monostate> write_in_place(const std::string& path, const std::string& content) {
  // Never through a link: the file it names is another of the user's.
  FileHandle file(open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
  if (!file) return os_error(errno);
  struct stat st;
  if (fstat(file.get(), &st) != 0) return os_error(errno);
  if (!S_ISREG(st.st_mode)) return os_error(EINVAL);
  // The file may belong to someone else who lets this user write it (a managed
  // home): then its mode is theirs to set, and the write goes on.
  if ((st.st_mode & 07777) != kFileMode && fchmod(file.get(), kFileMode) != 0 && errno != EPERM) return os_error(errno);
  if (!content.empty()) {
    int reserved = posix_fallocate(file.get(), 0, static_cast<off_t>(content.size()));
    // A file system without fallocate has nothing to reserve; go on as before.
    if (reserved != 0 && reserved != EOPNOTSUPP && reserved != ENOSYS && reserved != EINVAL) return os_error(reserved);
  }
  if (!write_all(file.get(), content) || ftruncate(file.get(), static_cast<off_t>(content.size())) != 0 ||
      fsync(file.get()) != 0) {
    return os_error(errno);
  }
  return std::monostate{};
}

std::string kept_copy_path(const std::string& store_path, unsigned long number) {
  std::string path = store_path + kUnreadableSuffix;
  return number == 0 ? path : path + "." + std::to_string(number);
}

std::vector<unsigned long> kept_copy_numbers(const std::string& store_path) {
  std::vector<unsigned long> numbers;
  GDir* dir = g_dir_open(parent_dir(store_path).c_str(), 0, nullptr);
  if (!dir) return numbers;
  std::string store_name = base_name(store_path);
  while (const char* name = g_dir_read_name(dir)) {
    if (auto number = kept_copy_number(store_name, name)) numbers.push_back(*number);
  }
  g_dir_close(dir);
  return numbers;
}

// Renames the store file to the next kept copy's name, then drops the oldest
// copies beyond the bound.
Result<std::monostate> keep_aside(const std::string& store_path) {
  auto numbers = kept_copy_numbers(store_path);
  unsigned long next = numbers.empty() ? 1 : std::max(*std::max_element(numbers.begin(), numbers.end()) + 1, 1ul);
  if (rename(store_path.c_str(), kept_copy_path(store_path, next).c_str()) != 0) return os_error(errno);
  numbers.push_back(next);
  for (unsigned long old : kept_copies_to_drop(numbers, kKeptCopiesMax))
    unlink(kept_copy_path(store_path, old).c_str());
  return std::monostate{};
}

bool is_symbolic_link(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool is_utf8(const std::string& text) {
  return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr);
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

std::optional<unsigned long> kept_copy_number(std::string_view store_name, std::string_view name) {
  std::string prefix = std::string(store_name) + kUnreadableSuffix;
  if (name.substr(0, prefix.size()) != prefix) return std::nullopt;
  std::string_view rest = name.substr(prefix.size());
  if (rest.empty()) return 0;
  std::string_view digits = rest.substr(1);
  bool numbered = rest[0] == '.' && !digits.empty() && digits.size() <= 9 && digits[0] != '0' &&
                  std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!numbered) return std::nullopt;
  return std::stoul(std::string(digits));
}

bool is_temporary_name(std::string_view store_name, std::string_view name) {
  std::string_view suffix = kTemporarySuffix;
  if (name.size() != store_name.size() + suffix.size() || name.substr(0, store_name.size()) != store_name ||
      name[store_name.size()] != '.') {
    return false;
  }
  std::string_view random = name.substr(store_name.size() + 1);
  return std::all_of(random.begin(), random.end(), [](char c) { return g_ascii_isalnum(c); });
}

std::vector<unsigned long> kept_copies_to_drop(std::vector<unsigned long> numbers, size_t max) {
  if (numbers.size() <= max) return {};
  std::sort(numbers.begin(), numbers.end());
  numbers.resize(numbers.size() - max);
  return numbers;
}

StoreFile::Snapshot StoreFile::snapshot_of(const std::string* content) {
  if (!content) return {};
  return {true, content->size(), std::hash<std::string_view>{}(*content)};
}

void StoreFile::migrate_legacy() const { copy_legacy(); }

std::vector<std::string> StoreFile::remove_stale_temporaries() const {
  std::vector<std::string> removed;
  std::string dir = parent_dir(store_path_);
  // A program writing holds the lock while its temporary file exists; one
  // found while nobody holds it was left by a crash.
  FolderLock lock(dir, LOCK_EX, 0);
  if (!lock.held()) return removed;
  GDir* folder = g_dir_open(dir.c_str(), 0, nullptr);
  if (!folder) return removed;
  std::string store_name = base_name(store_path_);
  while (const char* name = g_dir_read_name(folder)) {
    std::string path = dir + "/" + name;
    if (is_temporary_name(store_name, name) && is_regular_file(path) && unlink(path.c_str()) == 0)
      removed.push_back(name);
  }
  g_dir_close(folder);
  return removed;
}

std::optional<std::string> StoreFile::copy_legacy() const {
  if (path_exists(store_path_) || !legacy_path_ || !path_exists(*legacy_path_)) return std::nullopt;
  g_mkdir_with_parents(parent_dir(store_path_).c_str(), kFolderMode);
  std::string content;
  if (!read_whole_file(*legacy_path_, content) || !replace_file_atomically(store_path_, content).ok())
    return std::nullopt;
  return content;
}

Result<std::string> StoreFile::load() {
  migrate_legacy();
  FolderLock lock(parent_dir(store_path_), LOCK_SH);
  auto read = read_if_present(store_path_);
  if (!read.ok()) return Error{read.error()};
  const auto& content = read.value();
  known_ = snapshot_of(content ? &*content : nullptr);
  if (!content || !is_utf8(*content)) return std::string();
  return *content;
}

Result<std::monostate> StoreFile::save(const std::string& content) {
  auto written = write(content, false);
  if (!written.ok()) return Error{written.error()};
  return std::monostate{};
}

Result<bool> StoreFile::save_if_unchanged(const std::string& content) { return write(content, true); }

Result<bool> StoreFile::write(const std::string& content, bool only_if_unchanged) {
  // A copy this program makes is no other program's write.
  if (auto copied = copy_legacy()) known_ = snapshot_of(&*copied);
  std::string dir = parent_dir(store_path_);
  if (g_mkdir_with_parents(dir.c_str(), kFolderMode) != 0) return os_error(errno);
  FolderLock lock(dir, LOCK_EX);

  // A file that is there but cannot be read is never replaced: it may hold
  // everything the user kept.
  auto read = read_if_present(store_path_);
  if (!read.ok()) return Error{read.error()};
  const auto& previous = read.value();
  if (only_if_unchanged && snapshot_of(previous ? &*previous : nullptr) != known_) return false;
  // A link is read through but never written through: it is kept aside as it
  // is (the file it names untouched), as an unreadable file is.
  bool unreadable = previous && !previous->empty() && !is_store_document(*previous);
  if (unreadable || is_symbolic_link(store_path_)) {
    auto kept = keep_aside(store_path_);
    if (!kept.ok()) return Error{kept.error()};
  }
  auto replaced = replace(content);
  if (!replaced.ok()) return Error{replaced.error()};
  known_ = snapshot_of(&content);
  return true;
}

// Atomically where the folder takes a new file; else (a shared or managed
// home whose folder is read-only while data.json is writable) in place.
Result<std::monostate> StoreFile::replace(const std::string& content) {
  bool refused = false;
  auto replaced = replace_file_atomically(store_path_, content, &refused);
  if (replaced.ok() || !refused || !is_regular_file(store_path_)) return replaced;
  if (!told_in_place_) {
    told_in_place_ = true;
    std::fprintf(stderr, "lirrow: the store folder %s takes no new file (%s); writing %s in place\n",
                 parent_dir(store_path_).c_str(), replaced.error().c_str(), base_name(store_path_).c_str());
  }
  return write_in_place(store_path_, content);
}

}  // namespace lirrow
