#include "pdf_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "fs_util.h"
#include "launch_args.h"

namespace lirrow {

std::string os_error_text(int err) {
  return std::string(std::strerror(err)) + " (os error " + std::to_string(err) + ")";
}

Result<uint64_t> pdf_file_size(const std::string& path) {
  struct stat st;
  if (path.find('\0') != std::string::npos) return Error{kFileNotFound};
  if (stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return Error{kFileNotFound};
    return os_error(errno);
  }
  if (!S_ISREG(st.st_mode)) return Error{kFileNotFound};
  return static_cast<uint64_t>(st.st_size);
}

Result<Bytes> read_pdf_chunk(const std::string& path, uint64_t offset, uint64_t len) {
  if (!is_pdf_file(path)) return Error{kNotAPdfFile};
  if (len == 0 || len > kChunkCap) return Error{kBadChunkLength};

  FileHandle file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file) return os_error(errno);
  // No file reaches beyond what off_t can address.
  if (offset > static_cast<uint64_t>(INT64_MAX) - len) return Bytes{};

  Bytes buffer(len);
  uint64_t filled = 0;
  while (filled < len) {
    ssize_t n = pread(file.get(), buffer.data() + filled, len - filled, static_cast<off_t>(offset + filled));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return os_error(errno);
    if (n == 0) break;
    filled += static_cast<uint64_t>(n);
  }
  buffer.resize(filled);
  return buffer;
}

Result<Bytes> read_pdf_bytes(const std::string& path) {
  if (!is_pdf_file(path)) return Error{kNotAPdfFile};
  std::string content;
  if (!read_whole_file(path, content)) return os_error(errno);
  return Bytes(content.begin(), content.end());
}

}  // namespace lirrow
