// The interface's read-only access to PDF files. Every call opens, uses and
// closes its own descriptor; nothing is locked, so other programs may write,
// rename or delete the file meanwhile.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fs_util.h"
#include "result.h"

namespace lirrow {

inline constexpr uint64_t kChunkCap = 32ull * 1024 * 1024;

inline const char* const kFileNotFound = "file not found";
inline const char* const kNotAPdfFile = "not a pdf file";
inline const char* const kBadChunkLength = "bad chunk length";
inline const char* const kFileChanged = "file changed";

using Bytes = std::vector<uint8_t>;

// Each call below also comes in a form that takes the file already looked up
// at `path` (FoundFile::at), so that what was checked of it is what is read.

// Size in bytes of any existing regular file.
Result<uint64_t> pdf_file_size(const std::string& path);
Result<uint64_t> pdf_file_size(const FoundFile& file);

struct PdfFileInfo {
  uint64_t size;
  std::string version;  // see FoundFile::version
};

// Size and version of a PDF file, for reads that must all come from one version.
Result<PdfFileInfo> pdf_file_info(const std::string& path);
Result<PdfFileInfo> pdf_file_info(const FoundFile& found, const std::string& path);

// At most len bytes from offset on; fewer where the file ends, none past its end.
// The buffer holds no more than the bytes returned. With a version, a file that
// is no longer that version gives kFileChanged and no bytes.
Result<Bytes> read_pdf_chunk(const std::string& path, uint64_t offset, uint64_t len, const std::string& version = "");
Result<Bytes> read_pdf_chunk(const FoundFile& found, const std::string& path, uint64_t offset, uint64_t len,
                             const std::string& version = "");

struct ByteRange {
  uint64_t offset;
  uint64_t len;
};

// The bytes of each range, one range after another, read in one call: each
// range must lie within the file and hold at least one byte, and all together
// at most kChunkCap (else kBadChunkLength). With a version, as read_pdf_chunk;
// a file found shorter while it is read gives kFileChanged.
Result<Bytes> read_pdf_ranges(const std::string& path, const std::vector<ByteRange>& ranges,
                              const std::string& version = "");
Result<Bytes> read_pdf_ranges(const FoundFile& found, const std::string& path, const std::vector<ByteRange>& ranges,
                              const std::string& version = "");

// The next piece of a reply that is sent as it is made; empty at its end.
using TextPieces = std::function<std::string()>;

// The whole file as a JSON array of its byte values, made piece by piece as
// the reply is sent, so that memory stays bounded whatever the file's size.
// A read that fails midway ends the text early (it is then no JSON).
Result<TextPieces> read_pdf_bytes(const std::string& path);
Result<TextPieces> read_pdf_bytes(const FoundFile& found, const std::string& path);

}  // namespace lirrow
