/*
 * Checks the store of recognised words: the keys that name its files, the rule for dropping books,
 * and the cache on disk. keep files a page's words under the book's key and also under the
 * picture's, so page_words finds them by book and page, and picture_words finds them from any
 * book. When the cache grows past its limit, the least recently used book goes, with the pictures
 * no other book holds.
 */
#include "recognition_cache.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "test_dir.h"

using namespace lirrow;

namespace {

std::string key_of(const std::string& text) { return content_key(text); }

mode_t mode_of(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

// Sets access and modification time alike, to a time in 1970 for the small values used here, older
// than a file written during the test.
void set_used(const std::string& path, time_t seconds) {
  struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

const Json kWords =
    Json::array({{{"text", "word"}, {"x", 1}, {"y", 2}, {"w", 3}, {"h", 4}, {"conf", 90}, {"line", 0}}});

// The salt case guards against plain joining: "a" with "b" and "" with "ab" would both hash as ab,
// while a NUL between the parts keeps them apart.
TEST(RecognitionKeys, FollowContentAndSalt) {
  EXPECT_EQ(content_key("abc"), content_key("abc"));
  EXPECT_NE(content_key("abc"), content_key("abd"));
  EXPECT_NE(content_key("abc", "eng"), content_key("abc", "fra"));
  // The salt and the bytes cannot trade places.
  EXPECT_NE(content_key("b", "a"), content_key("", "ab"));
  EXPECT_TRUE(is_content_key(content_key("")));
  // sha256 of a NUL then "abc"
  EXPECT_EQ(content_key("abc"), "609f6e36d2405585188d5cfd761f407c7cc46a7d3f314c88270469dde315fcd1");
}

// This key is the plain SHA-256 of the file, without the leading NUL that content_key hashes, so
// the two differ for the same bytes.
TEST(RecognitionKeys, FileKeyIsTheContentsNotTheName) {
  TestDir dir;
  auto a = file_content_key(dir.write("a.pdf", "%PDF-1.4 same"));
  auto b = file_content_key(dir.write("b.pdf", "%PDF-1.4 same"));
  auto c = file_content_key(dir.write("c.pdf", "%PDF-1.4 other"));
  ASSERT_TRUE(a.ok() && b.ok() && c.ok());
  EXPECT_EQ(a.value(), b.value());
  EXPECT_NE(a.value(), c.value());
  // as sha256sum gives it
  EXPECT_EQ(a.value(), "448ec114d8e490286e2f94b8f25dd21e7bda2bebeae6a2c6a08a0e22ad24b034");
  EXPECT_FALSE(file_content_key(dir / "missing.pdf").ok());
}

TEST(RecognitionKeys, OnlyKeysNamePaths) {
  for (const char* text :
       {"", "../../etc/passwd", "ABCDEF", "e3b83f91c6dd3aed0af68fa5bc84702c5696b098274af694aa2ee01b9e2647a",
        "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"}) {
    // The fourth text has 63 digits and the last is upper case. A key becomes part of a file name,
    // so anything but 64 lower-case hex digits is refused.
    EXPECT_FALSE(is_content_key(text)) << text;
  }
  EXPECT_TRUE(is_content_key("e3b83f91c6dd3aed0af68fa5bc84702c5696b098274af694aa2ee01b9e2647a5"));
}

TEST(RecognitionCacheBound, OldestBooksGoFirstUntilTheRestFit) {
  struct Case {
    uint64_t limit;
    std::vector<std::string> dropped;
  };
  std::vector<CachedBook> books = {{"new", 100, 30}, {"old", 100, 10}, {"mid", 100, 20}};
  // The books total 300. At 299 dropping old leaves 200, which fits; at 150 mid must go as well,
  // leaving 100. A total equal to the limit stays.
  const Case cases[] = {{300, {}}, {299, {"old"}}, {200, {"old"}}, {150, {"old", "mid"}}, {0, {"old", "mid", "new"}}};
  for (const auto& c : cases) EXPECT_EQ(books_to_drop(books, c.limit), c.dropped) << c.limit;
}

TEST(RecognitionCache, KeepsPagesPerBookAndFindsPicturesInAnyBook) {
  TestDir dir;
  RecognitionCache cache(dir / "recognition", 1 << 20);
  std::string book = key_of("book"), changed = key_of("book, changed"), picture = key_of("picture");
  EXPECT_TRUE(cache.pages_of(book).empty());
  EXPECT_FALSE(cache.page_words(book, 1));
  ASSERT_TRUE(cache.keep(book, 3, picture, kWords).ok());
  // A page without words is kept too and is listed by pages_of; it goes in after page 3, yet the
  // list comes back sorted.
  ASSERT_TRUE(cache.keep(book, 1, key_of("another"), Json::array()).ok());
  EXPECT_EQ(cache.pages_of(book), (std::vector<unsigned>{1, 3}));
  EXPECT_EQ(*cache.page_words(book, 3), kWords);
  EXPECT_FALSE(cache.page_words(book, 2));
  // A changed file is another book; its unchanged page's picture is known.
  EXPECT_TRUE(cache.pages_of(changed).empty());
  EXPECT_EQ(*cache.picture_words(picture), kWords);
  EXPECT_FALSE(cache.picture_words(key_of("never seen")));
  EXPECT_FALSE(cache.keep("../escape", 1, picture, kWords).ok());
  EXPECT_EQ(mode_of(dir / "recognition"), 0700u);
  EXPECT_EQ(mode_of(dir / ("recognition/books/" + book + ".json")), 0600u);
  EXPECT_EQ(mode_of(dir / ("recognition/pictures/" + picture + ".json")), 0600u);
  // A new cache over the same folder (a restart) knows the same.
  RecognitionCache again(dir / "recognition", 1 << 20);
  EXPECT_EQ(*again.page_words(book, 3), kWords);
}

TEST(RecognitionCache, OverItsBoundTheLeastRecentlyUsedBookGoesWithItsOwnPictures) {
  TestDir dir;
  Json many = Json::array();
  for (int i = 0; i < 40; ++i) many.push_back(kWords[0]);
  uint64_t one_book = many.dump().size() + 200;
  // Room for two and a half big books, so the third one to be kept goes over.
  RecognitionCache cache(dir / "recognition", 2 * one_book + one_book / 2);
  std::string first = key_of("first"), second = key_of("second"), third = key_of("third");
  std::string shared = key_of("shared");
  ASSERT_TRUE(cache.keep(first, 1, key_of("first page"), many).ok());
  ASSERT_TRUE(cache.keep(first, 2, shared, kWords).ok());
  ASSERT_TRUE(cache.keep(second, 1, key_of("second page"), many).ok());
  ASSERT_TRUE(cache.keep(second, 2, shared, kWords).ok());
  // second was kept later but is marked as used earlier, so the order of use, not of keeping,
  // decides which goes.
  set_used(dir / ("recognition/books/" + first + ".json"), 2000);
  set_used(dir / ("recognition/books/" + second + ".json"), 1000);
  ASSERT_TRUE(cache.keep(third, 1, key_of("third page"), many).ok());
  EXPECT_TRUE(cache.pages_of(second).empty());
  EXPECT_FALSE(cache.picture_words(key_of("second page")));
  EXPECT_TRUE(cache.picture_words(shared)) << "still held by the first book";
  EXPECT_EQ(cache.pages_of(first).size(), 2u);
  EXPECT_EQ(cache.pages_of(third).size(), 1u);
}

}  // namespace
