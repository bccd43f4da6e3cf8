/*
 * Checks url_in_open_scope against a table of URLs paired with the expected verdict.
 */
#include "url_scope.h"

#include <gtest/gtest.h>

TEST(UrlScope, OpensMailTelAndWebAddressesOnly) {
  struct Case {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://example.org/any/path?q=1", true},
      {"HTTPS://EXAMPLE.ORG/", true},
      {"http://example.org", true},
      {"https://buymeacoffee.com/lirrow", true},
      {"mailto:someone@example.org?subject=Hi%20there", true},
      {"tel:+441234567", true},
      {"ftp://example.org/file", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"lirrow://app/index.html", false},
      {"data:text/html,hi", false},
      {"https://", false},
      {"not a url", false},
      {"", false},
  };
  // EXPECT_EQ lets the loop continue after a mismatch, so the streamed URL identifies each failing
  // row.
  for (const auto& c : cases) EXPECT_EQ(lirrow::url_in_open_scope(c.url), c.allowed) << c.url;
}
