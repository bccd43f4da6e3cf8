/*
 * Checks where the program's folders lie and that they are private on disk. program_folders works
 * out the paths from two base folders and gives nothing if either is empty or relative;
 * make_private_folders then makes them and sets mode 0700, also on folders that exist. One folder
 * that fails is reported without stopping the others.
 */
#include "private_folders.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "test_dir.h"

using namespace lirrow;

namespace {

// The mask keeps the set-id and sticky bits, so a match with 0700 is exact. A path on which stat
// fails gives 0 and so fails that match.
mode_t mode_of(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

}  // namespace

TEST(ProgramFolders, LieBelowTheUsersDataAndCacheFolders) {
  auto folders = program_folders("/home/u/.local/share", "/home/u/.cache");
  ASSERT_TRUE(folders);
  EXPECT_EQ(folders->data, "/home/u/.local/share/com.quenby.app");
  EXPECT_EQ(folders->webview_data, "/home/u/.local/share/com.quenby.app/webview");
  EXPECT_EQ(folders->cache, "/home/u/.cache/com.quenby.app");
  EXPECT_EQ(folders->webview_cache, "/home/u/.cache/com.quenby.app/webview");

  struct {
    const char* data;
    const char* cache;
  } unknown[] = {{"", "/c"}, {"/d", ""}, {"relative/share", "/c"}, {"/d", "relative/cache"}};
  for (const auto& c : unknown) EXPECT_FALSE(program_folders(c.data, c.cache)) << c.data << " " << c.cache;
}

TEST(ProgramFolders, AreMadeAndKeptPrivate) {
  TestDir home;
  auto folders = *program_folders(home / "data", home / "cache");

  // An earlier run left the data folder as WebKit made it, with its files.
  home.mkdir("data/com.quenby.app/storage");
  chmod(folders.data.c_str(), 0755);
  std::string left = home.write("data/com.quenby.app/hsts-storage.sqlite", "x");

  ASSERT_TRUE(make_private_folders(folders).ok());
  for (const auto& dir : folders.all()) EXPECT_EQ(mode_of(dir), 0700u) << dir;
  EXPECT_EQ(read_file(left), "x") << "files already there stay";

  // Made again on every start: a folder opened up meanwhile is closed again.
  chmod(folders.webview_cache.c_str(), 0777);
  ASSERT_TRUE(make_private_folders(folders).ok());
  EXPECT_EQ(mode_of(folders.webview_cache), 0700u);
}

TEST(ProgramFolders, AFolderThatCannotBeMadeIsReported) {
  TestDir home;
  // A regular file in the way: no folder can be made below it, whoever runs the test.
  home.write("cache", "a file where the cache folder should be");
  auto folders = *program_folders(home / "data", home / "cache");
  auto made = make_private_folders(folders);
  EXPECT_FALSE(made.ok());
  EXPECT_EQ(mode_of(folders.webview_data), 0700u) << "the other folders are made all the same";
}
