#include "store_file.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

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

// Makes a folder refuse new files while the files in it stay writable, as a
// managed home can be. Without write permission on it is enough for a user;
// the tests may run as root, who writes into such a folder anyway, so where the
// file system allows it the folder is also made immutable (chattr +i), which
// root obeys and which leaves the files inside writable.
class RefusingFolder {
 public:
  explicit RefusingFolder(std::string dir) : dir_(std::move(dir)) {
    chmod(dir_.c_str(), 0555);
    if (!refuses()) immutable_ = set_immutable(true);
  }
  ~RefusingFolder() {
    if (immutable_) set_immutable(false);
    chmod(dir_.c_str(), 0755);
  }
  bool refuses() const {
    std::string probe = dir_ + "/probe";
    FileHandle file(open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (file) unlink(probe.c_str());
    return !file;
  }

 private:
  bool set_immutable(bool on) const {
    FileHandle folder(open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    int flags = 0;
    if (!folder || ioctl(folder.get(), FS_IOC_GETFLAGS, &flags) != 0) return false;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    return ioctl(folder.get(), FS_IOC_SETFLAGS, &flags) == 0;
  }

  std::string dir_;
  bool immutable_ = false;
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
  const std::string texts[] = {"", "{\"title\":\"红楼梦\",\"ar\":\"كتاب\"}", "not json at all", "{\"e\":\"\\ud800\"}"};
  for (const auto& text : texts) {
    ASSERT_TRUE(s.without_legacy.save(text).ok());
    EXPECT_EQ(s.without_legacy.load(), text);
  }
}

// The mark is no part of the JSON: the page gets the same text as without it.
TEST(StoreFile, LoadsWithoutALeadingByteOrderMark) {
  Stores s;
  const std::pair<std::string, std::string> cases[] = {
      {"\xEF\xBB\xBF{\"a\":1}", "{\"a\":1}"},
      {"\xEF\xBB\xBF", ""},
      {"{\"a\":\"\xEF\xBB\xBF\"}", "{\"a\":\"\xEF\xBB\xBF\"}"},
  };
  for (const auto& [stored, loaded] : cases) {
    s.write_store(stored);
    EXPECT_EQ(s.without_legacy.load(), loaded);
    EXPECT_EQ(read_file(s.store_path), stored) << "loading changed the file";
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

// The copy is this program's own: a conditional save overwrites it.
TEST(StoreFile, ADeletedStoreIsCopiedBackAndOverwrittenByAConditionalSave) {
  Stores s;
  s.write_legacy("{\"legacy\":true}");
  EXPECT_EQ(s.with_legacy.load(), "{\"legacy\":true}");
  ASSERT_TRUE(s.with_legacy.save_if_unchanged("{\"v\":1}").value());
  std::remove(s.store_path.c_str());
  EXPECT_EQ(s.with_legacy.save_if_unchanged("{\"v\":2}").value(), true);
  EXPECT_EQ(read_file(s.store_path), "{\"v\":2}");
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
      {"[{\"progress\":{}}]", true},
      {"42", true},
      {"null", true},
      {"\xEF\xBB\xBF[]", true},
      {"", false},
      {"{\"ok\":true}", false},
      {"\xEF\xBB\xBF{\"ok\":true}", false},
      {"{\"title\":\"\\ud800 cut\"}", false},
  };
  for (const auto& c : cases) {
    Stores s;
    s.write_store(c.previous);
    ASSERT_TRUE(s.without_legacy.save("{\"fresh\":1}").ok());
    EXPECT_EQ(read_file(s.store_path), "{\"fresh\":1}");
    EXPECT_EQ(path_exists(s.store_path + ".unreadable.1"), c.kept) << c.previous;
    if (c.kept) EXPECT_EQ(read_file(s.store_path + ".unreadable.1"), c.previous);
  }
}

// Each bad save keeps what it replaces under a name of its own: the first bad
// file stays as it was while the bound allows.
TEST(StoreFile, RepeatedBadSavesKeepEveryCopyUpToTheBound) {
  Stores s;
  s.write_store("[\"the original\"]");
  for (size_t i = 1; i <= kKeptCopiesMax; ++i) ASSERT_TRUE(s.without_legacy.save("bad " + std::to_string(i)).ok());
  EXPECT_EQ(read_file(s.store_path + ".unreadable.1"), "[\"the original\"]");
  for (size_t i = 2; i <= kKeptCopiesMax; ++i) {
    EXPECT_EQ(read_file(s.store_path + ".unreadable." + std::to_string(i)), "bad " + std::to_string(i - 1));
  }

  ASSERT_TRUE(s.without_legacy.save("{}").ok());
  EXPECT_FALSE(path_exists(s.store_path + ".unreadable.1")) << "the oldest beyond the bound stays";
  EXPECT_EQ(read_file(s.store_path + ".unreadable." + std::to_string(kKeptCopiesMax + 1)),
            "bad " + std::to_string(kKeptCopiesMax));
  EXPECT_EQ(read_file(s.store_path), "{}");
}

// An earlier release kept one copy as plain data.json.unreadable: it counts as
// the oldest, and is never overwritten.
TEST(StoreFile, AnEarlierReleasesKeptCopyIsTheOldest) {
  Stores s;
  s.home.write("data/com.quenby.app/data.json.unreadable", "from before");
  s.home.write("data/com.quenby.app/data.json.unreadable.7", "seventh");
  s.write_store("{oops");
  ASSERT_TRUE(s.without_legacy.save("{}").ok());
  EXPECT_EQ(read_file(s.store_path + ".unreadable"), "from before");
  EXPECT_EQ(read_file(s.store_path + ".unreadable.8"), "{oops");
}

TEST(KeptCopies, NamesAndWhichToDrop) {
  const std::pair<const char*, std::optional<unsigned long>> names[] = {
      {"data.json.unreadable", 0},        {"data.json.unreadable.1", 1},  {"data.json.unreadable.42", 42},
      {"data.json.unreadable.0", {}},     {"data.json.unreadable.01", {}}, {"data.json.unreadable.", {}},
      {"data.json.unreadable.1a", {}},    {"data.json.unreadable1", {}},  {"data.json", {}},
      {"data.json.unreadable.1234567890", {}}, {"other.json.unreadable.1", {}},
  };
  for (const auto& [name, number] : names) EXPECT_EQ(kept_copy_number("data.json", name), number) << name;

  using Numbers = std::vector<unsigned long>;
  EXPECT_EQ(kept_copies_to_drop({3, 1, 2}, 5), Numbers{});
  EXPECT_EQ(kept_copies_to_drop({4, 0, 9, 2, 7, 5, 6}, 5), (Numbers{0, 2}));
  EXPECT_EQ(kept_copies_to_drop({1}, 0), Numbers{1});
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

TEST(StoreFile, AFolderThatRefusesNewFilesIsWrittenInPlace) {
  Stores s;
  s.write_store("{\"old\":\"a longer text than the new one\"}");
  RefusingFolder folder(s.home / "data/com.quenby.app");
  if (!folder.refuses()) GTEST_SKIP() << "this file system cannot make a folder refuse its owner";

  testing::internal::CaptureStderr();
  ASSERT_TRUE(s.without_legacy.save("{\"v\":1}").ok());
  ASSERT_TRUE(s.without_legacy.save("{\"v\":2}").ok());
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(read_file(s.store_path), "{\"v\":2}");
  EXPECT_EQ(s.without_legacy.load(), "{\"v\":2}");
  EXPECT_NE(log.find("in place"), std::string::npos) << log;
  EXPECT_EQ(log.find("in place"), log.rfind("in place")) << "said more than once: " << log;
}

// In place, an unreadable file cannot be kept aside: the save fails and the
// file stays as it is.
TEST(StoreFile, AnUnreadableFileInARefusingFolderIsNotOverwritten) {
  Stores s;
  s.write_store("{cut");
  RefusingFolder folder(s.home / "data/com.quenby.app");
  if (!folder.refuses()) GTEST_SKIP() << "this file system cannot make a folder refuse its owner";
  EXPECT_FALSE(s.without_legacy.save("{}").ok());
  EXPECT_EQ(read_file(s.store_path), "{cut");
}

// Two programs over one file, as without a session bus: each writes only what
// it has seen the other write.
TEST(StoreFile, AConditionalSaveWritesOnlyOverWhatThisProgramLastSaw) {
  Stores s;
  StoreFile& mine = s.without_legacy;
  StoreFile other(s.store_path, std::nullopt);

  EXPECT_EQ(mine.load(), "");
  EXPECT_EQ(mine.save_if_unchanged("{\"v\":1}").value(), true) << "no file, as loaded";
  EXPECT_EQ(mine.save_if_unchanged("{\"v\":2}").value(), true) << "its own last write";

  EXPECT_EQ(other.load(), "{\"v\":2}");
  ASSERT_TRUE(other.save_if_unchanged("{\"other\":1}").value());
  EXPECT_EQ(mine.save_if_unchanged("{\"v\":3}").value(), false);
  EXPECT_EQ(read_file(s.store_path), "{\"other\":1}");

  EXPECT_EQ(mine.load(), "{\"other\":1}");
  EXPECT_EQ(mine.save_if_unchanged("{\"v\":3,\"other\":1}").value(), true);

  std::remove(s.store_path.c_str());
  EXPECT_EQ(mine.save_if_unchanged("{}").value(), false) << "removed by someone else";
  ASSERT_TRUE(other.save("{\"plain\":1}").ok());
  EXPECT_EQ(mine.save_if_unchanged("{}").value(), false);
  EXPECT_EQ(read_file(s.store_path), "{\"plain\":1}");
}

// The check and the write happen under the folder's lock: a program that
// holds it (in the middle of its own write) is waited for, and its write seen.
TEST(StoreFile, AConditionalSaveWaitsForAnotherProgramsWrite) {
  Stores s;
  ASSERT_TRUE(s.without_legacy.save("{\"v\":1}").ok());
  FileHandle folder(open((s.home / "data/com.quenby.app").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  ASSERT_EQ(flock(folder.get(), LOCK_EX), 0);

  std::optional<bool> written;
  std::thread saving([&] { written = s.without_legacy.save_if_unchanged("{\"v\":2}").value(); });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(read_file(s.store_path), "{\"v\":1}") << "wrote while another program held the lock";
  s.write_store("{\"theirs\":1}");
  flock(folder.get(), LOCK_UN);
  saving.join();

  EXPECT_EQ(written, false);
  EXPECT_EQ(read_file(s.store_path), "{\"theirs\":1}");
}
