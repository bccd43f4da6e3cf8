#include "store_file.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "fs_util.h"
#include "test_dir.h"

using namespace lirrow;

namespace {

// What a load gave: the text, or the error marked as one.
std::string loaded(StoreFile& store) {
  auto text = store.load();
  return text.ok() ? text.value() : "error: " + text.error();
}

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
  EXPECT_EQ(loaded(s.without_legacy), "");
  EXPECT_FALSE(path_exists(s.home / "data/com.quenby.app"));
  ASSERT_TRUE(s.without_legacy.save("{\"a\":1}").ok());
  EXPECT_EQ(read_file(s.store_path), "{\"a\":1}");
}

TEST(StoreFile, RoundTripsTextByteForByte) {
  Stores s;
  const std::string texts[] = {"", "{\"title\":\"红楼梦\",\"ar\":\"كتاب\"}", "not json at all", "{\"e\":\"\\ud800\"}"};
  for (const auto& text : texts) {
    ASSERT_TRUE(s.without_legacy.save(text).ok());
    EXPECT_EQ(loaded(s.without_legacy), text);
  }
}

// The page gets the bytes as stored, a byte-order mark included: it skips
// one, as the host's judgement of the file does (store-judgements.json).
TEST(StoreFile, LoadsTheTextAsStored) {
  Stores s;
  const std::string texts[] = {"\xEF\xBB\xBF{\"a\":1}", "\xEF\xBB\xBF\xEF\xBB\xBF{}", "{\"a\":\"\xEF\xBB\xBF\"}"};
  for (const auto& stored : texts) {
    s.write_store(stored);
    EXPECT_EQ(loaded(s.without_legacy), stored);
    EXPECT_EQ(read_file(s.store_path), stored) << "loading changed the file";
  }
}

TEST(StoreFile, InvalidUtf8LoadsAsEmpty) {
  Stores s;
  s.write_store("{\"a\":\"\xff\xfe\"}");
  EXPECT_EQ(loaded(s.without_legacy), "");
}

TEST(StoreFile, MigratesTheLegacyFileOnce) {
  Stores s;
  s.write_legacy("{\"legacy\":true}");
  EXPECT_EQ(loaded(s.with_legacy), "{\"legacy\":true}");
  EXPECT_EQ(read_file(s.store_path), "{\"legacy\":true}");
  ASSERT_TRUE(s.with_legacy.save("{\"new\":1}").ok());
  EXPECT_EQ(read_file(s.legacy_path), "{\"legacy\":true}");
  EXPECT_EQ(loaded(s.with_legacy), "{\"new\":1}");
}

TEST(StoreFile, AnEmptyStoreFileStopsMigration) {
  Stores s;
  s.write_legacy("{\"legacy\":true}");
  s.write_store("");
  EXPECT_EQ(loaded(s.with_legacy), "");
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
  EXPECT_EQ(loaded(s.with_legacy), "{\"legacy\":true}");
  ASSERT_TRUE(s.with_legacy.save_if_unchanged("{\"v\":1}").value());
  std::remove(s.store_path.c_str());
  EXPECT_EQ(s.with_legacy.save_if_unchanged("{\"v\":2}").value(), true);
  EXPECT_EQ(read_file(s.store_path), "{\"v\":2}");
}

TEST(StoreFile, AFolderAtTheStorePathFailsSavingWithTheSystemText) {
  Stores s;
  s.write_legacy("{\"legacy\":true}");
  s.home.mkdir("data/com.quenby.app/data.json");
  EXPECT_EQ(loaded(s.with_legacy), "error: Is a directory (os error 21)");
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
      {"data.json.unreadable", 0},
      {"data.json.unreadable.1", 1},
      {"data.json.unreadable.42", 42},
      {"data.json.unreadable.0", {}},
      {"data.json.unreadable.01", {}},
      {"data.json.unreadable.", {}},
      {"data.json.unreadable.1a", {}},
      {"data.json.unreadable1", {}},
      {"data.json", {}},
      {"data.json.unreadable.1234567890", {}},
      {"other.json.unreadable.1", {}},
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
  chmod(s.store_path.c_str(), 0644);
  RefusingFolder folder(s.home / "data/com.quenby.app");
  if (!folder.refuses()) GTEST_SKIP() << "this file system cannot make a folder refuse its owner";

  testing::internal::CaptureStderr();
  ASSERT_TRUE(s.without_legacy.save("{\"v\":1}").ok());
  ASSERT_TRUE(s.without_legacy.save("{\"v\":2}").ok());
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(read_file(s.store_path), "{\"v\":2}");
  EXPECT_EQ(loaded(s.without_legacy), "{\"v\":2}");
  struct stat st;
  ASSERT_EQ(stat(s.store_path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "the file was written 0644";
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

// A store that is a symbolic link is read through, never written through: the
// link is kept aside as it is, and the store written as a file of its own.
TEST(StoreFile, ALinkedStoreIsKeptAsideAndNeverWrittenThrough) {
  struct Case {
    const char* name;
    const char* target_text;  // nullptr: the link names nothing
  } cases[] = {
      {"to a store the interface reads", "{\"theirs\":1}"},
      {"to a file the interface cannot read back", "{cut"},
      {"to nothing", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Stores s;
    std::string target = s.home / "elsewhere/notes.json";
    if (c.target_text) {
      s.home.write("elsewhere/notes.json", c.target_text);
      chmod(target.c_str(), 0666);
    }
    s.home.mkdir("data/com.quenby.app");
    ASSERT_EQ(symlink(target.c_str(), s.store_path.c_str()), 0);
    EXPECT_EQ(loaded(s.without_legacy), c.target_text ? c.target_text : "") << "read through the link";

    ASSERT_TRUE(s.without_legacy.save("{\"v\":1}").ok());
    struct stat st;
    ASSERT_EQ(lstat(s.store_path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(read_file(s.store_path), "{\"v\":1}");

    std::string kept = s.store_path + ".unreadable.1";
    char named[4096] = {};
    ASSERT_GT(readlink(kept.c_str(), named, sizeof named - 1), 0) << "the link is kept";
    EXPECT_EQ(std::string(named), target);
    if (c.target_text) {
      EXPECT_EQ(read_file(target), c.target_text);
      ASSERT_EQ(stat(target.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0666u) << "the linked file's mode is the user's";
    } else {
      EXPECT_FALSE(path_exists(target));
    }
  }
}

// In place, the link cannot be kept aside: the save fails and neither the
// link nor its file changes.
TEST(StoreFile, ALinkedStoreInARefusingFolderIsNotWrittenThrough) {
  Stores s;
  std::string target = s.home.write("elsewhere/notes.json", "{\"theirs\":1}");
  s.home.mkdir("data/com.quenby.app");
  ASSERT_EQ(symlink(target.c_str(), s.store_path.c_str()), 0);
  RefusingFolder folder(s.home / "data/com.quenby.app");
  if (!folder.refuses()) GTEST_SKIP() << "this file system cannot make a folder refuse its owner";
  EXPECT_EQ(loaded(s.without_legacy), "{\"theirs\":1}");
  EXPECT_FALSE(s.without_legacy.save("{\"v\":1}").ok());
  EXPECT_FALSE(s.without_legacy.save_if_unchanged("{\"v\":1}").ok());
  EXPECT_EQ(read_file(target), "{\"theirs\":1}");
  struct stat st;
  ASSERT_EQ(lstat(s.store_path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// Two programs over one file, as without a session bus: each writes only what
// it has seen the other write.
TEST(StoreFile, AConditionalSaveWritesOnlyOverWhatThisProgramLastSaw) {
  Stores s;
  StoreFile& mine = s.without_legacy;
  StoreFile other(s.store_path, std::nullopt);

  EXPECT_EQ(loaded(mine), "");
  EXPECT_EQ(mine.save_if_unchanged("{\"v\":1}").value(), true) << "no file, as loaded";
  EXPECT_EQ(mine.save_if_unchanged("{\"v\":2}").value(), true) << "its own last write";

  EXPECT_EQ(loaded(other), "{\"v\":2}");
  ASSERT_TRUE(other.save_if_unchanged("{\"other\":1}").value());
  EXPECT_EQ(mine.save_if_unchanged("{\"v\":3}").value(), false);
  EXPECT_EQ(read_file(s.store_path), "{\"other\":1}");

  EXPECT_EQ(loaded(mine), "{\"other\":1}");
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

namespace {

// Runs `body` as a user who is not the file's owner, so that a mode-000 file
// is unreadable: as root (who reads every file) in a child process that gives
// up root for the test folder's new owner. Gives `body`'s result.
int as_plain_user(const TestDir& home, const std::function<int()>& body) {
  if (geteuid() != 0) return body();
  constexpr uid_t kNobody = 65534;
  std::string own = "chown -R 65534:65534 '" + home.path() + "'";
  if (system(own.c_str()) != 0) return -1;
  pid_t child = fork();
  if (child == 0) {
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(100);
    _exit(body());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// A store that is there but cannot be read is no "nothing stored yet": the
// load fails, and no save (conditional or not) replaces the file.
TEST(StoreFile, AFileThatCannotBeReadIsNeverReplaced) {
  Stores s;
  s.write_store("{\"everything\":\"the user kept\"}");
  chmod(s.store_path.c_str(), 0);
  int failures = as_plain_user(s.home, [&] {
    StoreFile store(s.store_path, std::nullopt);
    int wrong = 0;
    auto load = store.load();
    if (load.ok() || load.error() != "Permission denied (os error 13)") wrong |= 1;
    if (store.save_if_unchanged("{}").ok()) wrong |= 2;
    if (store.save("{}").ok()) wrong |= 4;
    return wrong;
  });
  EXPECT_EQ(failures, 0) << "1: load passed, 2: conditional save passed, 4: save passed";
  chmod(s.store_path.c_str(), 0600);
  EXPECT_EQ(read_file(s.store_path), "{\"everything\":\"the user kept\"}");
}

TEST(StoreFile, OnlyItsOwnerReadsTheStore) {
  Stores s;
  ASSERT_TRUE(s.without_legacy.save("{}").ok());
  struct stat st;
  ASSERT_EQ(stat((s.home / "data/com.quenby.app").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u) << "folder";
  ASSERT_EQ(stat(s.store_path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "new file";

  // A file someone made readable to others is written private again.
  for (mode_t readable : {0644, 0666, 0640}) {
    chmod(s.store_path.c_str(), readable);
    ASSERT_TRUE(s.without_legacy.save("{\"v\":2}").ok());
    ASSERT_EQ(stat(s.store_path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "replaced file of mode " << std::oct << readable;
  }
}

// In place, a write that cannot get the room it needs (a full disk; here a
// file size limit, which fails the same way) changes nothing of the old file.
TEST(StoreFile, AnInPlaceWriteWithoutRoomLeavesTheFileWhole) {
  Stores s;
  const std::string old = "{\"old\":\"" + std::string(1000, 'o') + "\"}";
  s.write_store(old);
  RefusingFolder folder(s.home / "data/com.quenby.app");
  if (!folder.refuses()) GTEST_SKIP() << "this file system cannot make a folder refuse its owner";

  struct rlimit before;
  getrlimit(RLIMIT_FSIZE, &before);
  auto previous_handler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = before;
  limited.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &limited);
  testing::internal::CaptureStderr();
  auto saved = s.without_legacy.save("{\"new\":\"" + std::string(8000, 'n') + "\"}");
  testing::internal::GetCapturedStderr();
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, previous_handler);

  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error(), "File too large (os error 27)");
  EXPECT_EQ(read_file(s.store_path), old);
}

TEST(StoreFile, StaleTemporaryFilesAreRemovedWhileNobodyWrites) {
  Stores s;
  const std::string names[] = {"data.json.Ab12Cd", "data.json.zzzzzz",  "data.json.unreadable.1", "data.json.abc",
                               "data.json.ab-cde", "other.json.Ab12Cd", "data.jsonXAb12Cd"};
  for (const auto& name : names) s.home.write("data/com.quenby.app/" + name, "x");
  const std::string folder = s.home / "data/com.quenby.app";

  {
    FileHandle held(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_EQ(flock(held.get(), LOCK_SH), 0);
    EXPECT_TRUE(s.without_legacy.remove_stale_temporaries().empty()) << "another program may be writing";
  }
  auto removed = s.without_legacy.remove_stale_temporaries();
  std::sort(removed.begin(), removed.end());
  EXPECT_EQ(removed, (std::vector<std::string>{"data.json.Ab12Cd", "data.json.zzzzzz"}));
  for (const auto& name : names) {
    bool stays = std::find(removed.begin(), removed.end(), name) == removed.end();
    EXPECT_EQ(path_exists(folder + "/" + name), stays) << name;
  }
}
