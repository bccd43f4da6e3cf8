// The words recognised on scanned pages, kept so that a book read once is
// never recognised again. Everything is keyed by content: a book by its
// file's bytes, a page by the picture it was recognised from (and the
// languages). A file changed in place keeps the pages whose pictures did not
// change. The folder is bounded in size: the books used longest ago go first,
// and with them the pages no other book holds.
//
//   <folder>/books/<book key>.json      {"pages": {"<page>": "<picture key>"}}
//   <folder>/pictures/<picture key>.json the words, as recognised_words gives them
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command_table.h"
#include "fs_util.h"
#include "result.h"

namespace lirrow {

// The SHA-256 of `salt`, a NUL and `bytes`, in lower-case hex.
std::string content_key(std::string_view bytes, std::string_view salt = {});

// The SHA-256 of a regular file's bytes, in lower-case hex.
Result<std::string> file_content_key(const std::string& path);
// The same of the file `found` was looked up as, read from that very file.
Result<std::string> file_content_key(const FoundFile& found);

// Whether `key` has the form content_key gives (and so names no other path).
bool is_content_key(const std::string& key);

struct CachedBook {
  std::string key;
  uint64_t bytes = 0;   // the book's own record and the pictures' words it holds
  int64_t used_ns = 0;  // when it was last opened or added to
};

// Which books to drop, oldest first, so that the rest fit in `limit` bytes.
std::vector<std::string> books_to_drop(std::vector<CachedBook> books, uint64_t limit);

class RecognitionCache {
 public:
  RecognitionCache(std::string folder, uint64_t limit_bytes);

  // The pages of the book known, counted as a use of the book.
  std::vector<unsigned> pages_of(const std::string& book);
  // The words of page `page` of the book, when known.
  std::optional<Json> page_words(const std::string& book, unsigned page);
  // The words recognised from a picture with this key, in whichever book.
  std::optional<Json> picture_words(const std::string& picture);
  // Keeps the words of the book's page, recognised from the picture with this
  // key, then bounds the folder.
  Result<std::monostate> keep(const std::string& book, unsigned page, const std::string& picture, const Json& words);

  const std::string& folder() const { return folder_; }

 private:
  Json book_record(const std::string& book) const;
  void bound();

  std::string folder_;
  uint64_t limit_;
  std::mutex mutex_;
};

}  // namespace lirrow
