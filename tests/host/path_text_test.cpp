#include "path_text.h"

#include <gtest/gtest.h>

using namespace std::string_literals;
using lirrow::path_from_text;

TEST(PathFromText, TakesPathsAndLocalFileUrlsAndRefusesNul) {
  struct Case {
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

TEST(PathToText, ReplacesInvalidUtf8) {
  EXPECT_EQ(lirrow::path_to_text("/b/\xe4\xb9\xa6.pdf"), "/b/书.pdf");
  EXPECT_EQ(lirrow::path_to_text("/b/\xff.pdf"), "/b/\xef\xbf\xbd.pdf");
}
