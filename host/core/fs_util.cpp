/*
 * Wraps file descriptors and path lookups. FoundFile::at pins what a path names and records its
 * stat data; open_for_reading then reopens that same file, and read_to_end drains it.
 * read_whole_file runs these steps in a row. Failures are passed on through errno or the stored
 * error, not by exceptions.
 */
#include "fs_util.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace lirrow {

FileHandle::~FileHandle() {
  if (fd_ >= 0) close(fd_);
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  // Without this test, assigning a handle to itself would close the descriptor it is meant to
  // keep.
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = other.release();
  }
  return *this;
}

int FileHandle::release() {
  int fd = fd_;
  // With -1 left behind, the destructor has nothing to close, so the descriptor keeps a single
  // owner.
  fd_ = -1;
  return fd;
}

FoundFile FoundFile::at(const std::string& path) {
  FoundFile found;
  // The system would stop reading the path at a NUL.
  if (path.find('\0') != std::string::npos) {
    found.error_ = EINVAL;
    return found;
  }
  found.handle_ = FileHandle(open(path.c_str(), O_PATH | O_CLOEXEC));
  if (!found.handle_ || fstat(found.handle_.get(), &found.info_) != 0) found.error_ = errno;
  return found;
}

std::string FoundFile::version() const {
  return std::to_string(info_.st_dev) + ":" + std::to_string(info_.st_ino) + ":" + std::to_string(info_.st_size) + ":" +
         std::to_string(info_.st_mtim.tv_sec) + "." + std::to_string(info_.st_mtim.tv_nsec);
}

FileHandle FoundFile::open_for_reading() const {
  if (!is_regular()) {
    // A failed lookup reports its own errno; something found that is no regular file, such as a
    // folder, gives EINVAL.
    errno = error_ ? error_ : EINVAL;
    return FileHandle();
  }
  // Opening the descriptor's own entry reopens the inode it holds, whatever the
  // path names by now. Access is checked as for the path.
  std::string self = "/proc/self/fd/" + std::to_string(handle_.get());
  return FileHandle(open(self.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
}

bool is_regular_file(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool path_exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

bool read_to_end(int fd, std::string& out) {
  out.clear();
  char buffer[64 * 1024];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    // A signal interrupted the read before any data came, so it is tried again. On a real error
    // `out` keeps what was read so far.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out.append(buffer, static_cast<size_t>(n));
  }
}

bool read_whole_file(const std::string& path, std::string& out) {
  FileHandle file = FoundFile::at(path).open_for_reading();
  return file && read_to_end(file.get(), out);
}

}  // namespace lirrow
