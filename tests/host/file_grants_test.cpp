/*
 * Checks which paths count as chosen by the user and which file a chosen path stands for. A path
 * becomes chosen through `grant` or through the recent list of an earlier store, and `admit` then
 * compares it with the file found there at the moment.
 */
#include "file_grants.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "test_dir.h"

namespace lirrow {
namespace {

TEST(FileGrants, ReadsTheRecentPathsOfAStore) {
  struct Case {
    std::string text;
    std::vector<std::string> paths;
  };
  const Case cases[] = {
      {R"({"recents":[{"path":"/a.pdf"},{"path":"file:///b%20c.pdf","size":3}]})", {"/a.pdf", "file:///b%20c.pdf"}},
      {"\xEF\xBB\xBF"
       R"({"recents":[{"path":"/a.pdf"}]})",
       {"/a.pdf"}},
      {R"({"recents":[{"name":"x.pdf"},{"path":7},"/c.pdf",{"path":"/d.pdf"}]})", {"/d.pdf"}},
      {R"({"recents":{"path":"/a.pdf"}})", {}},
      {R"({"progress":{}})", {}},
      {R"([{"path":"/a.pdf"}])", {}},
      {"", {}},
      {"{not json", {}},
  };
  // Entries without a text `path` are skipped one by one, while a text of the wrong shape, or no
  // JSON at all, gives an empty list and no error.
  for (const auto& c : cases) EXPECT_EQ(recent_paths_in(c.text), c.paths) << c.text;
}

TEST(FileGrants, APathChosenBeforeItsFileExistsTakesTheFirstRegularFileFoundThere) {
  TestDir dir;
  FileGrants grants;
  std::string path = dir / "later.pdf";
  grants.grant(path);
  EXPECT_EQ(grants.admit(path, FoundFile::at(path)), Admission::Allowed);  // still missing
  dir.mkdir("later.pdf");
  EXPECT_EQ(grants.admit(path, FoundFile::at(path)), Admission::Allowed);  // no regular file: the reads refuse it
  ASSERT_EQ(rmdir(path.c_str()), 0);
  dir.write("later.pdf", "%PDF-1.4 first");
  // This call ties the grant to the file found, so the one renamed over it below is reported as
  // changed.
  EXPECT_EQ(grants.admit(path, FoundFile::at(path)), Admission::Allowed);
  std::string other = dir.write("other.pdf", "%PDF-1.4 other");
  ASSERT_EQ(rename(other.c_str(), path.c_str()), 0);
  EXPECT_EQ(grants.admit(path, FoundFile::at(path)), Admission::Changed);
}

TEST(FileGrants, RecentPathsCountOnlyOnceTheStoreIsKnown) {
  TestDir dir;
  std::string recent = dir.write("recent.pdf", "%PDF-1.4");
  FileGrants grants;
  EXPECT_FALSE(grants.chosen(recent));
  EXPECT_FALSE(grants.knows_earlier_store());
  grants.note_earlier_store(R"({"recents":[{"path":")" + recent + R"("}]})");
  // The first text stands: had this empty list replaced it, `recent` would no longer be chosen.
  grants.note_earlier_store(R"({"recents":[]})");  // a later text changes nothing
  EXPECT_TRUE(grants.knows_earlier_store());
  EXPECT_TRUE(grants.chosen(recent));
  EXPECT_FALSE(grants.chosen(dir / "other.pdf"));
  EXPECT_EQ(grants.admit(recent, FoundFile::at(recent)), Admission::Allowed);
}

}  // namespace
}  // namespace lirrow
