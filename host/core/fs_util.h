// Small POSIX file helpers shared by the file commands and the store.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace lirrow {

// Owns a file descriptor and closes it on every path.
class FileHandle {
 public:
  explicit FileHandle(int fd = -1) : fd_(fd) {}
  ~FileHandle();
  FileHandle(FileHandle&& other) noexcept : fd_(other.release()) {}
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  explicit operator bool() const { return fd_ >= 0; }
  int get() const { return fd_; }
  // Gives the descriptor up to the caller, who closes it.
  int release();

 private:
  int fd_;
};

// What a path names, links followed, held by a descriptor that names the file
// without opening it (O_PATH). Looking never waits for a FIFO's writer nor runs
// a device's driver, and what is read later is the very file that was looked
// at, even when the path is swapped meanwhile.
class FoundFile {
 public:
  static FoundFile at(const std::string& path);

  // The errno of the lookup (EINVAL for a path holding a NUL), 0 when found.
  int error() const { return error_; }
  bool is_regular() const { return error_ == 0 && S_ISREG(info_.st_mode); }
  uint64_t size() const { return static_cast<uint64_t>(info_.st_size); }
  dev_t device() const { return info_.st_dev; }
  ino_t inode() const { return info_.st_ino; }
  // Which file and which content: device, inode, size and modification time.
  // A file replaced, rewritten or truncated gets another version.
  std::string version() const;

  // The found regular file opened for reading; an invalid handle with errno
  // set when it cannot be opened or is no regular file.
  FileHandle open_for_reading() const;

 private:
  FileHandle handle_;
  struct stat info_ {};
  int error_ = 0;
};

// An existing regular file, links followed.
bool is_regular_file(const std::string& path);

// Anything at all at the path, a dangling link included.
bool path_exists(const std::string& path);

// Reads from the descriptor's position to its end; errno is set when it returns false.
bool read_to_end(int fd, std::string& out);

// Reads the whole of a regular file; errno is set when it returns false.
bool read_whole_file(const std::string& path, std::string& out);

}  // namespace lirrow
