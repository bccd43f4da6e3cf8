/*
 * Checks which addresses may leave the app and in what form. One function answers yes or no for a
 * URL; the other returns the text to hand over, or an empty optional. Each test runs a list of
 * inputs through one of them. Accepted mail results are also fed back in, since cleaning an
 * already clean link must change nothing.
 */
#include "url_scope.h"

#include <gtest/gtest.h>

#include <string_view>

using lirrow::url_for_default_handler;

TEST(UrlScope, OpensMailAndWebAddressesOnly) {
  struct Case {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://example.org/any/path?q=1", true},
      {"HTTPS://EXAMPLE.ORG/", true},
      {"http://example.org", true},
      {"https://buymeacoffee.com/lirrow", true},
      {"mailto:someone@example.org?subject=Hi%20there", true},
      {"MAILTO:someone@example.org", true},
      {"tel:+441234567", false},
      {"sms:+441234567", false},
      {"ftp://example.org/file", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"lirrow://app/index.html", false},
      {"data:text/html,hi", false},
      {"https://", false},
      {"not a url", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(lirrow::url_in_open_scope(c.url), c.allowed) << c.url;
}

// Field filtering is for mail links only, so a web query keeps its attach=x, its escapes and its
// fragment.
TEST(UrlScope, WebAddressesGoAsTheyAre) {
  for (const char* url : {"https://example.org/a%20b?q=1&attach=x#part", "http://example.org"})
    EXPECT_EQ(url_for_default_handler(url), std::optional<std::string>(url)) << url;
}

// Names and values are judged after decoding: %61ttach reads as attach and is dropped. What stays
// is escaped again, so the bare = in "x;attach=/etc/passwd" comes out as %3D and the whole text
// remains one subject. A plus is a literal plus, not a space, and becomes %2B. A field without =
// is dropped, as is the fragment.
TEST(UrlScope, MailLinksKeepOnlyRecipientsAndTheirFields) {
  struct Case {
    const char* url;
    const char* handed;  // nullptr: not handed over at all
  } cases[] = {
      {"mailto:a@example.org", "mailto:a@example.org"},
      {"mailto:a@example.org,b@example.org?cc=c@example.org&bcc=d@example.org",
       "mailto:a@example.org,b@example.org?cc=c@example.org&bcc=d@example.org"},
      {"mailto:a@example.org?subject=Hi%20there&body=Line%0D%0Atwo",
       "mailto:a@example.org?subject=Hi%20there&body=Line%0D%0Atwo"},
      {"mailto:?to=a@example.org&subject=x", "mailto:?to=a@example.org&subject=x"},
      // Field names in any case, the kept ones written plainly.
      {"mailto:a@example.org?Subject=x&BODY=y", "mailto:a@example.org?subject=x&body=y"},
      // Attachments and any other field go, wherever they stand.
      {"mailto:a@example.org?attach=/home/u/.ssh/id_rsa", "mailto:a@example.org"},
      {"mailto:a@example.org?subject=x&attach=file:///etc/passwd&body=y", "mailto:a@example.org?subject=x&body=y"},
      {"mailto:a@example.org?attachment=%2Fetc%2Fpasswd&x-attach=1&in-reply-to=z", "mailto:a@example.org"},
      {"mailto:a@example.org?%61ttach=/etc/passwd&subject=x", "mailto:a@example.org?subject=x"},
      {"mailto:a@example.org?subject&body=y", "mailto:a@example.org?body=y"},
      // A separator inside a kept value is escaped, so it hides no further field.
      {"mailto:a@example.org?subject=x%26attach%3D%2Fetc%2Fpasswd",
       "mailto:a@example.org?subject=x%26attach%3D%2Fetc%2Fpasswd"},
      {"mailto:a@example.org?subject=x;attach=/etc/passwd",
       "mailto:a@example.org?subject=x%3Battach%3D%2Fetc%2Fpasswd"},
      {"mailto:a@example.org%3Fattach=/etc/passwd", "mailto:a@example.org%3Fattach%3D%2Fetc%2Fpasswd"},
      {"mailto:a+b@example.org?subject=1+1", "mailto:a%2Bb@example.org?subject=1%2B1"},
      {"mailto:a@example.org#attach=/etc/passwd", "mailto:a@example.org"},
      // A broken escape or a NUL anywhere makes no link.
      {"mailto:a@example.org?subject=%zz&body=y", nullptr},
      {"mailto:a@example.org?subject=%00&body=y", nullptr},
      {"mailto:a%00@example.org", nullptr},
  };
  for (const auto& c : cases) {
    auto handed = url_for_default_handler(c.url);
    if (c.handed) {
      EXPECT_EQ(handed, std::optional<std::string>(c.handed)) << c.url;
      // A second pass must give the same text. Escaping without decoding first would fail here,
      // turning %2B into %252B.
      EXPECT_EQ(url_for_default_handler(c.handed), std::optional<std::string>(c.handed)) << "again: " << c.handed;
    } else EXPECT_FALSE(handed) << c.url << " gave " << *handed;
  }
  // A raw NUL: the system would read the address only up to it.
  for (std::string_view raw : {std::string_view("mailto:a@example.org\0?attach=/etc/passwd", 40),
                               std::string_view("https://example.org/\0x", 22)}) {
    // Both views carry explicit lengths, 40 and 22, because one built from the bare literal would
    // stop at the NUL, at index 20 in each, and test nothing after it.
    EXPECT_FALSE(url_for_default_handler(raw)) << "a NUL at " << raw.find('\0');
  }
}
