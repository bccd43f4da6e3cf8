#include "store_file.h"

#include <gtest/gtest.h>

#include "fs_util.h"
#include "test_dir.h"

using namespace lirrow;

namespace {

struct Stores {
  TestDir home;
  std::string store_path = *resolve_store_path(home / "data");
  std::string legacy_path = home / "appdata/Quenby/data.json";
  StoreFile with_legacy{store_path, legacy_store_path((home / "appdata").c_str())};
  StoreFile without_legacy{store_path, std::nullopt};

  void write_legacy(const std::string& text) { home.write("appdata/Quenby/data.json", text); }
  void write_store(const std::string& text) { home.write("data/com.quenby.app/data.json", text); }
};

}  // namespace

TEST(StorePaths, ResolveUnderTheAppIdentifier) {
  EXPECT_EQ(resolve_store_path("/home/u/.local/share"), "/home/u/.local/share/com.quenby.app/data.json");
  EXPECT_EQ(resolve_store_path(""), std::nullopt);
  EXPECT_EQ(resolve_store_path("relative/dir"), std::nullopt);
  EXPECT_EQ(legacy_store_path("/win/AppData/Roaming"), "/win/AppData/Roaming/Quenby/data.json");
  EXPECT_EQ(legacy_store_path(nullptr), std::nullopt);
  EXPECT_EQ(legacy_store_path("/bad\xff"), std::nullopt);
}

TEST(StoreFile, FirstRunLoadsNothingAndCreatesNothingUntilSaved) {
  Stores s;
  EXPECT_EQ(s.without_legacy.load(), "");
  EXPECT_FALSE(path_exists(s.home / "data/com.quenby.app"));
  ASSERT_TRUE(s.without_legacy.save("{\"a\":1}").ok());
  EXPECT_EQ(read_file(s.store_path), "{\"a\":1}");
}

TEST(StoreFile, RoundTripsTextByteForByte) {
  Stores s;
  const std::string texts[] = {"", "{\"title\":\"红楼梦\",\"ar\":\"كتاب\"}", "\xef\xbb\xbf{}", "not json at all"};
  for (const auto& text : texts) {
    ASSERT_TRUE(s.without_legacy.save(text).ok());
    EXPECT_EQ(s.without_legacy.load(), text);
  }
}

TEST(StoreFile, InvalidUtf8LoadsAsEmpty) {
  Stores s;
  s.write_store("{\"a\":\"\xff\xfe\"}");
  EXPECT_EQ(s.without_legacy.load(), "");
}

TEST(StoreFile, MigratesTheLegacyFileOnce) {
  Stores s;
  s.write_legacy("{\"legacy\":true}");
  EXPECT_EQ(s.with_legacy.load(), "{\"legacy\":true}");
  EXPECT_EQ(read_file(s.store_path), "{\"legacy\":true}");
  ASSERT_TRUE(s.with_legacy.save("{\"new\":1}").ok());
  EXPECT_EQ(read_file(s.legacy_path), "{\"legacy\":true}");
  EXPECT_EQ(s.with_legacy.load(), "{\"new\":1}");
}

TEST(StoreFile, AnEmptyStoreFileStopsMigration) {
  Stores s;
  s.write_legacy("{\"legacy\":true}");
  s.write_store("");
  EXPECT_EQ(s.with_legacy.load(), "");
}

TEST(StoreFile, ADeletedStoreIsFirstCopiedBackThenOverwritten) {
  Stores s;
  s.write_legacy("{\"legacy\":true}");
  ASSERT_TRUE(s.with_legacy.save("{\"v\":1}").ok());
  std::remove(s.store_path.c_str());
  ASSERT_TRUE(s.with_legacy.save("{\"v\":2}").ok());
  EXPECT_EQ(read_file(s.store_path), "{\"v\":2}");
  EXPECT_FALSE(path_exists(s.store_path + ".unreadable"));
}

TEST(StoreFile, AFolderAtTheStorePathFailsSavingWithTheSystemText) {
  Stores s;
  s.write_legacy("{\"legacy\":true}");
  s.home.mkdir("data/com.quenby.app/data.json");
  EXPECT_EQ(s.with_legacy.load(), "");
  auto saved = s.with_legacy.save("{}");
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error(), "Is a directory (os error 21)");
}

TEST(StoreFile, AnUncreatableFolderFailsWithTheSystemText) {
  TestDir home;
  home.write("blocker", "a file where a folder should be");
  StoreFile store(home / "blocker/com.quenby.app/data.json", std::nullopt);
  auto saved = store.save("{}");
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error(), "Not a directory (os error 20)");
}

TEST(StoreFile, KeepsAnUnreadableStoreAsideBeforeReplacingIt) {
  struct Case {
    std::string previous;
    bool kept;
  } cases[] = {
      {"{\"a\":\"\xff\"}", true},
      {"{\"progress\": {", true},
      {"", false},
      {"{\"ok\":true}", false},
  };
  for (const auto& c : cases) {
    Stores s;
    s.write_store(c.previous);
    ASSERT_TRUE(s.without_legacy.save("{\"fresh\":1}").ok());
    EXPECT_EQ(read_file(s.store_path), "{\"fresh\":1}");
    EXPECT_EQ(path_exists(s.store_path + ".unreadable"), c.kept) << c.previous;
    if (c.kept) EXPECT_EQ(read_file(s.store_path + ".unreadable"), c.previous);
  }
}

TEST(StoreFile, SavingLeavesNoTemporaryFiles) {
  Stores s;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(s.without_legacy.save("{\"k\":\"" + std::string(100000, 'x') + "\"}").ok());
  GDir* dir = g_dir_open((s.home / "data/com.quenby.app").c_str(), 0, nullptr);
  std::vector<std::string> names;
  while (const char* name = g_dir_read_name(dir)) names.push_back(name);
  g_dir_close(dir);
  EXPECT_EQ(names, std::vector<std::string>{"data.json"});
}
