// Small POSIX file helpers shared by the file commands and the store.
#pragma once

#include <string>

namespace lirrow {

// Owns a file descriptor and closes it on every path.
class FileHandle {
 public:
  explicit FileHandle(int fd) : fd_(fd) {}
  ~FileHandle();
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  explicit operator bool() const { return fd_ >= 0; }
  int get() const { return fd_; }

 private:
  int fd_;
};

// An existing regular file, links followed.
bool is_regular_file(const std::string& path);

// Anything at all at the path, a dangling link included.
bool path_exists(const std::string& path);

// Reads the whole file; errno is set when it returns false.
bool read_whole_file(const std::string& path, std::string& out);

}  // namespace lirrow
