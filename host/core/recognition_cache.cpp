/*
 * Keeps recognised words as JSON files: one record per book that maps page numbers to picture
 * keys, and one words file per picture, which books may share. A lookup goes from page to picture
 * key to words, and a missing or malformed file counts as nothing known. keep writes both files
 * and then calls bound, which drops the books used longest ago and the pictures no record left
 * names. A record's modification time serves as the book's last use. The mutex guards the files;
 * book_record and bound don't take it and need their caller to hold it.
 */
#include "recognition_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <set>

#include <glib.h>
#include <glib/gstdio.h>

#include "fs_util.h"

namespace lirrow {
namespace {

constexpr size_t kKeyLength = 64;

std::string joined(const std::string& a, const std::string& b) {
  gchar* path = g_build_filename(a.c_str(), b.c_str(), nullptr);
  std::string out = path;
  g_free(path);
  return out;
}

std::optional<std::string> read_text(const std::string& path) {
  gchar* contents = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(path.c_str(), &contents, &length, nullptr)) return std::nullopt;
  std::string text(contents, length);
  g_free(contents);
  return text;
}

// GLib writes a new file and renames it over the target, so a write cut short leaves the old text
// whole and not half a JSON file.
Result<std::monostate> write_private(const std::string& path, const std::string& text) {
  GError* error = nullptr;
  if (!g_file_set_contents_full(path.c_str(), text.data(), static_cast<gssize>(text.size()),
                                G_FILE_SET_CONTENTS_CONSISTENT, 0600, &error)) {
    std::string message = error ? error->message : "cannot write";
    if (error) g_error_free(error);
    return Error{message};
  }
  return std::monostate{};
}

// Null times mean now. This call creates nothing, so touching a book that has no record fails
// quietly and leaves no empty file behind.
void touch(const std::string& path) { utimensat(AT_FDCWD, path.c_str(), nullptr, 0); }

uint64_t size_of(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? static_cast<uint64_t>(info.st_size) : 0;
}

std::vector<std::string> keys_in(const std::string& folder) {
  std::vector<std::string> keys;
  GDir* dir = g_dir_open(folder.c_str(), 0, nullptr);
  if (!dir) return keys;
  while (const char* name = g_dir_read_name(dir)) {
    std::string file = name;
    // A match is 64 characters of key and 5 of ".json", 69 in all. Files with other names are
    // passed over, so bound neither counts nor removes them.
    if (file.size() != kKeyLength + 5 || file.compare(kKeyLength, 5, ".json") != 0) continue;
    std::string key = file.substr(0, kKeyLength);
    if (is_content_key(key)) keys.push_back(key);
  }
  g_dir_close(dir);
  return keys;
}

}  // namespace

std::string content_key(std::string_view bytes, std::string_view salt) {
  GChecksum* sum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(sum, reinterpret_cast<const guchar*>(salt.data()), static_cast<gssize>(salt.size()));
  const guchar nul = 0;
  // The NUL marks where the salt ends: without it, salt "a" with bytes "bc" would hash the same as
  // salt "ab" with bytes "c". It is added for an empty salt too, so content_key and
  // file_content_key give different keys for the same bytes.
  g_checksum_update(sum, &nul, 1);
  g_checksum_update(sum, reinterpret_cast<const guchar*>(bytes.data()), static_cast<gssize>(bytes.size()));
  std::string key = g_checksum_get_string(sum);
  g_checksum_free(sum);
  return key;
}

Result<std::string> file_content_key(const std::string& path) { return file_content_key(FoundFile::at(path)); }

Result<std::string> file_content_key(const FoundFile& found) {
  if (found.error() != 0) return os_error(found.error());
  FileHandle file = found.open_for_reading();
  if (!file) return os_error(errno);
  GChecksum* sum = g_checksum_new(G_CHECKSUM_SHA256);
  // Reading 1 MiB at a time spares holding a large book in memory whole.
  std::vector<guchar> buffer(1 << 20);
  ssize_t n;
  while ((n = read(file.get(), buffer.data(), buffer.size())) > 0) g_checksum_update(sum, buffer.data(), n);
  // Saved at once, since the calls below may change errno; it is used only when the last read
  // failed.
  int err = errno;
  std::string key = g_checksum_get_string(sum);
  g_checksum_free(sum);
  if (n < 0) return os_error(err);
  return key;
}

bool is_content_key(const std::string& key) {
  return key.size() == kKeyLength &&
         std::all_of(key.begin(), key.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::vector<std::string> books_to_drop(std::vector<CachedBook> books, uint64_t limit) {
  // Oldest first, then books go until the rest fit. With a limit of 100 and sizes 60, 50 and 30
  // from oldest to newest, the total of 140 falls to 80 after the first, and the loop stops. A
  // lone book larger than the limit is dropped as well, even one just added.
  std::stable_sort(books.begin(), books.end(),
                   [](const CachedBook& a, const CachedBook& b) { return a.used_ns < b.used_ns; });
  uint64_t total = 0;
  for (const auto& book : books) total += book.bytes;
  std::vector<std::string> dropped;
  for (const auto& book : books) {
    if (total <= limit) break;
    dropped.push_back(book.key);
    total -= book.bytes;
  }
  return dropped;
}

RecognitionCache::RecognitionCache(std::string folder, uint64_t limit_bytes)
    : folder_(std::move(folder)), limit_(limit_bytes) {}

Json RecognitionCache::book_record(const std::string& book) const {
  auto text = read_text(joined(joined(folder_, "books"), book + ".json"));
  // With exceptions off, bad JSON parses to a discarded value, which is no object, so it ends up
  // as the empty record below. Callers can therefore index "pages" as an object without checking.
  Json record = text ? Json::parse(*text, nullptr, false) : Json();
  if (!record.is_object() || !record.contains("pages") || !record["pages"].is_object())
    record = {{"pages", Json::object()}};
  return record;
}

std::vector<unsigned> RecognitionCache::pages_of(const std::string& book) {
  std::vector<unsigned> pages;
  if (!is_content_key(book)) return pages;
  std::lock_guard<std::mutex> hold(mutex_);
  // This and the write in keep are what make a book recent; page_words leaves the time alone.
  touch(joined(joined(folder_, "books"), book + ".json"));
  Json record = book_record(book);
  for (const auto& [page, picture] : record["pages"].items()) {
    unsigned long n = std::strtoul(page.c_str(), nullptr, 10);
    if (n > 0 && picture.is_string()) pages.push_back(static_cast<unsigned>(n));
  }
  // The page numbers are text keys in the record, where "10" can come before "2".
  std::sort(pages.begin(), pages.end());
  return pages;
}

std::optional<Json> RecognitionCache::page_words(const std::string& book, unsigned page) {
  if (!is_content_key(book)) return std::nullopt;
  std::string picture;
  {
    // The lock must end with this block: picture_words takes the same mutex, which is not
    // recursive. If another thread drops the picture in between, the answer is simply nothing.
    std::lock_guard<std::mutex> hold(mutex_);
    Json record = book_record(book);
    auto it = record["pages"].find(std::to_string(page));
    if (it == record["pages"].end() || !it->is_string()) return std::nullopt;
    picture = it->get<std::string>();
  }
  return picture_words(picture);
}

std::optional<Json> RecognitionCache::picture_words(const std::string& picture) {
  if (!is_content_key(picture)) return std::nullopt;
  std::lock_guard<std::mutex> hold(mutex_);
  auto text = read_text(joined(joined(folder_, "pictures"), picture + ".json"));
  if (!text) return std::nullopt;
  Json words = Json::parse(*text, nullptr, false);
  if (!words.is_array()) return std::nullopt;
  return words;
}

Result<std::monostate> RecognitionCache::keep(const std::string& book, unsigned page, const std::string& picture,
                                              const Json& words) {
  if (!is_content_key(book) || !is_content_key(picture)) return Error{"not a content key"};
  std::lock_guard<std::mutex> hold(mutex_);
  std::string books = joined(folder_, "books");
  std::string pictures = joined(folder_, "pictures");
  for (const auto& folder : {folder_, books, pictures}) {
    if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) return os_error(errno);
  }
  // The words go first, so a failure between the two writes leaves no record naming a picture that
  // was not written. A picture left without a record is removed by a later bound.
  auto wrote = write_private(joined(pictures, picture + ".json"), words.dump());
  if (!wrote.ok()) return wrote;
  Json record = book_record(book);
  record["pages"][std::to_string(page)] = picture;
  wrote = write_private(joined(books, book + ".json"), record.dump());
  if (!wrote.ok()) return wrote;
  bound();
  return std::monostate{};
}

// Called with the mutex held.
void RecognitionCache::bound() {
  std::string books_folder = joined(folder_, "books");
  std::string pictures_folder = joined(folder_, "pictures");
  std::map<std::string, std::set<std::string>> held;
  std::vector<CachedBook> books;
  for (const auto& key : keys_in(books_folder)) {
    std::string path = joined(books_folder, key + ".json");
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) continue;
    CachedBook book{key, static_cast<uint64_t>(info.st_size),
                    static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
    Json record = book_record(key);
    for (const auto& [page, picture] : record["pages"].items()) {
      // Pages of one book that share a picture count its size once. A picture shared by two books
      // counts in both, so the total can exceed what the disk holds and books may go a little
      // early.
      if (!picture.is_string() || !held[key].insert(picture.get<std::string>()).second) continue;
      book.bytes += size_of(joined(pictures_folder, picture.get<std::string>() + ".json"));
    }
    books.push_back(book);
  }
  for (const auto& key : books_to_drop(books, limit_)) {
    g_remove(joined(books_folder, key + ".json").c_str());
    // Forgetting the book's pictures here is what lets the sweep below remove them; those another
    // book holds stay in that book's set.
    held.erase(key);
  }
  std::set<std::string> kept;
  for (const auto& [book, pictures] : held) kept.insert(pictures.begin(), pictures.end());
  for (const auto& key : keys_in(pictures_folder)) {
    if (!kept.count(key)) g_remove(joined(pictures_folder, key + ".json").c_str());
  }
}

}  // namespace lirrow
