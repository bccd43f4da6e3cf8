/*
 * Checks that locale names become language tags: the encoding and modifier are cut off, the
 * underscore turns into a hyphen, repeats are dropped, and C and POSIX give no tag.
 */
#include "language_tags.h"

#include <gtest/gtest.h>

using lirrow::language_tags;
using Tags = std::vector<std::string>;

TEST(LanguageTags, LocaleNamesBecomeTagsInOrder) {
  struct Case {
    Tags names;
    Tags tags;
  };
  const Case cases[] = {
      {{"pt_BR.UTF-8", "pt_BR", "pt.UTF-8", "pt", "C"}, {"pt-BR", "pt"}},
      {{"fr_CA.UTF-8", "fr_CA", "fr", "en_US", "en", "C"}, {"fr-CA", "fr", "en-US", "en"}},
      {{"sr_RS@latin", "sr@latin", "sr", "C"}, {"sr-RS", "sr"}},
      {{"C.UTF-8", "C"}, {}},
      {{"POSIX"}, {}},
      {{}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(language_tags(c.names), c.tags);
}
