/*
 * Checks the way between path bytes and shown text in both directions. path_from_text takes a
 * plain path as it is, decodes a local file URL, and gives nullopt for the rest; path_to_text
 * keeps a readable path and escapes an absolute one that is not UTF-8. The last test chains the
 * two, since a path must survive the trip unchanged.
 */
#include "path_text.h"

#include <gtest/gtest.h>

using namespace std::string_literals;
using lirrow::path_from_text;

TEST(PathFromText, TakesPathsAndLocalFileUrlsAndRefusesNul) {
  struct Case {
    // A std::string and not a C string, so that the rows with the s suffix keep the bytes after
    // their NUL.
    std::string text;
    std::optional<std::string> path;
  } cases[] = {
      {"/books/a.pdf", "/books/a.pdf"},
      {"/books/100%25.pdf", "/books/100%25.pdf"},
      {"relative.pdf", "relative.pdf"},
      {"file:///books/My%20Book.pdf", "/books/My Book.pdf"},
      {"FILE:///books/a.pdf", "/books/a.pdf"},
      {"file://localhost/books/a.pdf", "/books/a.pdf"},
      {"file:///books/caf%E9.pdf", "/books/caf\xe9.pdf"},
      {"file://server/share/a.pdf", std::nullopt},
      {"file:relative.pdf", std::nullopt},
      // The system would stop at the NUL: /etc/passwd, not a PDF.
      {"/etc/passwd\0.pdf"s, std::nullopt},
      {"/books/good.pdf\0anything"s, std::nullopt},
      {"\0"s, std::nullopt},
      {"file:///etc/passwd%00.pdf", std::nullopt},
      {"file:///etc/passwd\0.pdf"s, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(path_from_text(c.text), c.path) << "text: [" << c.text << "]";
  }
}

TEST(PathToText, KeepsUtf8PathsAndGivesOthersAsFileUrls) {
  struct Case {
    std::string path, text;
  } cases[] = {
      {"/b/\xe4\xb9\xa6.pdf", "/b/书.pdf"},
      {"/b/100% #1?.pdf", "/b/100% #1?.pdf"},
      {"/b/caf\xe9.pdf", "file:///b/caf%E9.pdf"},
      {"/b/caf\xe9 #1?%.pdf", "file:///b/caf%E9%20%231%3F%25.pdf"},
      {"/b/\xff\xfe/\xe4\xb9\xa6.pdf", "file:///b/%FF%FE/%E4%B9%A6.pdf"},
      // A relative path has no file URL: the text is only for reading.
      {"caf\xe9.pdf", "caf\xef\xbf\xbd.pdf"},
  };
  for (const auto& c : cases) EXPECT_EQ(lirrow::path_to_text(c.path), c.text) << c.path;
}

// Only absolute paths stand here: a relative one that is not UTF-8 gets U+FFFD in place of the
// byte \xe9, and that byte is lost.
TEST(PathToText, ComesBackAsTheSamePath) {
  const std::string paths[] = {
      "/b/caf\xe9.pdf",     "/b/caf\xef\xbf\xbd.pdf",  "/b/\xe4\xb9\xa6.pdf", "/b/caf\xe9 #1?%25.pdf",
      "/file:/caf\xe9.pdf", "/b/\x80\x81\xc0\xaf.pdf", "/b/ok.pdf",
  };
  for (const auto& path : paths) EXPECT_EQ(path_from_text(lirrow::path_to_text(path)), path) << path;
  // The Latin-1 name and the name with U+FFFD in its place stay two files.
  EXPECT_NE(lirrow::path_to_text("/b/caf\xe9.pdf"), lirrow::path_to_text("/b/caf\xef\xbf\xbd.pdf"));
}
