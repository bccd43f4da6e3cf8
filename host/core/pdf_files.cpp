/*
 * Answers size, info and content requests for a PDF, each from a single FoundFile lookup: the path
 * forms make the lookup and the FoundFile forms do the work. The readers test the file, then the
 * lengths and version where they take them, and only then open it for the read itself. Chunks and
 * ranges are filled through read_at and returned whole, while read_pdf_bytes returns a function
 * that reads one block further at each call.
 */
#include "pdf_files.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "fs_util.h"
#include "launch_args.h"

namespace lirrow {

std::string os_error_text(int err) {
  return std::string(std::strerror(err)) + " (os error " + std::to_string(err) + ")";
}

namespace {

// Lookup failures that mean the path names no file at all.
bool names_no_file(int err) {
  return err == ENOENT || err == ENOTDIR || err == ELOOP || err == ENAMETOOLONG || err == EINVAL;
}

}  // namespace

Result<uint64_t> pdf_file_size(const std::string& path) { return pdf_file_size(FoundFile::at(path)); }

Result<uint64_t> pdf_file_size(const FoundFile& file) {
  // Errors such as EACCES keep their own code here, so a file that may not be looked at is not
  // reported as missing.
  if (file.error() && !names_no_file(file.error())) return os_error(file.error());
  // A folder is found without an error but is not a regular file, so it ends here too.
  if (!file.is_regular()) return Error{kFileNotFound};
  return file.size();
}

Result<PdfFileInfo> pdf_file_info(const std::string& path) { return pdf_file_info(FoundFile::at(path), path); }

Result<PdfFileInfo> pdf_file_info(const FoundFile& found, const std::string& path) {
  if (found.error() && !names_no_file(found.error())) return os_error(found.error());
  if (!found.is_regular()) return Error{kFileNotFound};
  if (!is_pdf_file(found, path)) return Error{kNotAPdfFile};
  return PdfFileInfo{found.size(), found.version()};
}

namespace {

// Fills `buffer` from `offset` on; the count of bytes read, fewer where the file ends, or -1 (errno set).
ssize_t read_at(int fd, Bytes& buffer, size_t at, size_t len, uint64_t offset) {
  size_t filled = 0;
  while (filled < len) {
    // One pread may give fewer bytes than asked, so the loop goes on from `filled`, which moves
    // the place in the buffer and in the file alike.
    ssize_t n = pread(fd, buffer.data() + at + filled, len - filled, static_cast<off_t>(offset + filled));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    filled += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(filled);
}

}  // namespace

Result<Bytes> read_pdf_chunk(const std::string& path, uint64_t offset, uint64_t len, const std::string& version) {
  return read_pdf_chunk(FoundFile::at(path), path, offset, len, version);
}

Result<Bytes> read_pdf_chunk(const FoundFile& found, const std::string& path, uint64_t offset, uint64_t len,
                             const std::string& version) {
  if (!is_pdf_file(found, path)) return Error{kNotAPdfFile};
  if (len == 0 || len > kChunkCap) return Error{kBadChunkLength};
  // An empty version skips this test; otherwise the version compared is that of the lookup.
  if (!version.empty() && found.version() != version) return Error{kFileChanged};

  FileHandle file = found.open_for_reading();
  if (!file) return os_error(errno);

  // The reply keeps its buffer until the page has it: size it to what the file
  // holds there, not to the length asked for.
  uint64_t available = offset < found.size() ? found.size() - offset : 0;
  // For a file of 1000 bytes, offset 900 and len 500 give a buffer of 100; an offset of 1000 or
  // more gives an empty one, which is a success.
  Bytes buffer(std::min(len, available));
  ssize_t filled = read_at(file.get(), buffer, 0, buffer.size(), offset);
  if (filled < 0) return os_error(errno);
  if (static_cast<size_t>(filled) < buffer.size()) {
    // Shortened meanwhile: give the rest of the buffer back as well.
    buffer.resize(static_cast<size_t>(filled));
    // Shrinking by resize alone would keep the vector's old capacity.
    buffer.shrink_to_fit();
  }
  return buffer;
}

Result<Bytes> read_pdf_ranges(const std::string& path, const std::vector<ByteRange>& ranges,
                              const std::string& version) {
  return read_pdf_ranges(FoundFile::at(path), path, ranges, version);
}

Result<Bytes> read_pdf_ranges(const FoundFile& found, const std::string& path, const std::vector<ByteRange>& ranges,
                              const std::string& version) {
  if (!is_pdf_file(found, path)) return Error{kNotAPdfFile};
  uint64_t total = 0;
  for (const auto& range : ranges) {
    // The offset is tested before it is subtracted, so the difference cannot wrap, and no offset +
    // len is formed that could overflow. With 1000 bytes, offset 990 allows a len of 10 at most.
    if (range.len == 0 || range.len > kChunkCap || range.offset > found.size() ||
        range.len > found.size() - range.offset)
      return Error{kBadChunkLength};
    total += range.len;
    // Tested after each range, so the sum stays small enough never to overflow, and the buffer
    // below is at most kChunkCap.
    if (total > kChunkCap) return Error{kBadChunkLength};
  }
  // An empty list passes the loop untouched and is refused here.
  if (ranges.empty()) return Error{kBadChunkLength};
  if (!version.empty() && found.version() != version) return Error{kFileChanged};

  FileHandle file = found.open_for_reading();
  if (!file) return os_error(errno);
  Bytes buffer(total);
  size_t at = 0;
  for (const auto& range : ranges) {
    // Ranges are packed without gaps in the order given: {0, 10} and {50, 5} fill bytes 0 to 9 and
    // 10 to 14 of the buffer.
    ssize_t filled = read_at(file.get(), buffer, at, range.len, range.offset);
    if (filled < 0) return os_error(errno);
    // Shortened since it was looked at: no longer the version asked for.
    if (static_cast<uint64_t>(filled) < range.len) return Error{kFileChanged};
    at += range.len;
  }
  return buffer;
}

Result<TextPieces> read_pdf_bytes(const std::string& path) { return read_pdf_bytes(FoundFile::at(path), path); }

Result<TextPieces> read_pdf_bytes(const FoundFile& found, const std::string& path) {
  if (!is_pdf_file(found, path)) return Error{kNotAPdfFile};
  // std::function needs a copyable target, so the descriptor and the stage are shared: copies of
  // it continue one read, and the file stays open as long as one of them lives.
  auto file = std::make_shared<FileHandle>(found.open_for_reading());
  if (!*file) return os_error(errno);
  // Where the text stands: before "[", inside the array, or past "]".
  auto stage = std::make_shared<int>(0);
  return TextPieces([file, stage]() -> std::string {
    if (*stage == 2) return {};
    unsigned char buffer[64 * 1024];
    ssize_t n;
    do n = read(file->get(), buffer, sizeof buffer);
    while (n < 0 && errno == EINTR);
    if (n < 0) {
      *stage = 2;
      return {};
    }
    std::string text = *stage == 0 ? "[" : "";
    // A byte takes at most three digits and a comma; the 2 leaves room for the brackets.
    text.reserve(static_cast<size_t>(n) * 4 + 2);
    for (ssize_t i = 0; i < n; ++i) {
      // The first byte of a later block needs a comma too: "[37,80" is followed by ",68".
      if (*stage == 1 || i > 0) text += ',';
      text += std::to_string(buffer[i]);
    }
    if (n > 0) *stage = 1;
    if (n == 0) {
      // An empty file comes here with stage 0 and gives "[]"; the next call then returns the empty
      // text that ends the reply.
      text += ']';
      *stage = 2;
    }
    return text;
  });
}

}  // namespace lirrow
