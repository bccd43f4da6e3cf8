/*
 * Checks how an export's body is turned into bytes, how those bytes are written to a path, and
 * whether two paths lead to one file. The writing tests look at the folder afterwards as well as
 * at the file, because a write must leave nothing beside its target, whether it succeeds or fails.
 */
#include "export_file.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "fs_util.h"
#include "test_dir.h"

using namespace lirrow;

namespace {

// An unreadable file gives a marker text, so a comparison fails with a clear message.
std::string contents(const std::string& path) {
  std::string out;
  return read_whole_file(path, out) ? out : "(unreadable)";
}

// The names in a folder, to see that nothing half-written stays.
int entries(const std::string& folder) {
  // GLib leaves out "." and "..", so an empty folder counts as 0.
  GDir* dir = g_dir_open(folder.c_str(), 0, nullptr);
  int count = 0;
  while (g_dir_read_name(dir)) ++count;
  g_dir_close(dir);
  return count;
}

}  // namespace

TEST(ExportFile, BodiesStandForTheirBytes) {
  struct Case {
    std::string body, encoding, bytes;
    bool ok;
  } cases[] = {
      {"# Notes\n", "text", "# Notes\n", true},
      {"JVBERgAx", "base64",
       std::string("%PDF\0"
                   "1",
                   6),
       true},
      {"", "base64", "", true},
      {"JVBER?x", "base64", "", false},
      {"x", "gzip", "", false},
  };
  for (const auto& c : cases) {
    auto bytes = export_bytes(c.body, c.encoding);
    ASSERT_EQ(bytes.ok(), c.ok) << c.body;
    // The value is read only when there is one; a failed case has none to compare.
    if (c.ok) EXPECT_EQ(bytes.value(), c.bytes) << c.body;
  }
}

TEST(ExportFile, WritesWholeReplacingWhatWasThereWithTheModeGiven) {
  TestDir dir;
  std::string path = dir.write("notes.md", "old");
  // No error means success. The length of 9 keeps the NUL and what follows it, which a plain C
  // string would lose.
  ASSERT_FALSE(write_export(path, std::string("new\0bytes", 9), 0640));
  EXPECT_EQ(contents(path), std::string("new\0bytes", 9));
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(entries(dir.path()), 1);
}

TEST(ExportFile, AFolderThatCannotTakeTheFileSaysSoAndKeepsNothing) {
  TestDir dir;
  std::string plain = dir.write("plain", "x");
  // A folder under the very name to be written: it must be refused and not replaced.
  g_mkdir((dir / "folder.md").c_str(), 0755);
  struct Case {
    std::string path, message;
  } cases[] = {
      {dir / "missing/notes.md", "cannot write in the folder " + (dir / "missing") + ": "},
      {plain + "/notes.md", "cannot write in the folder " + plain + ": "},
      {dir / "folder.md", "not a file to write: " + (dir / "folder.md")},
  };
  for (const auto& c : cases) {
    auto error = write_export(c.path, "text", 0644);
    ASSERT_TRUE(error) << c.path;
    // Only the beginning is compared, since the system's own reason follows the colon.
    EXPECT_EQ(error->message.rfind(c.message, 0), 0u) << error->message;
  }
  EXPECT_EQ(contents(plain), "x");
  // The two entries are `plain` and `folder.md`, both made above.
  EXPECT_EQ(entries(dir.path()), 2);
}

TEST(ExportFile, SameFileFollowsLinks) {
  TestDir dir;
  std::string book = dir.write("book.pdf", "%PDF");
  std::string other = dir.write("other.pdf", "%PDF");
  ASSERT_EQ(symlink(book.c_str(), (dir / "link.pdf").c_str()), 0);
  EXPECT_TRUE(same_file(book, dir / "link.pdf"));
  EXPECT_FALSE(same_file(book, other));
  EXPECT_FALSE(same_file(book, dir / "absent.pdf"));
}
