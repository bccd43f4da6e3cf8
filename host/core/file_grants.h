// The files the user handed the program (open dialog, drop, launch, a later
// launch, a recent card), each by the identity it had then: the host serves,
// measures and watches only these, so that a page that went wrong cannot reach
// the user's other files through it.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fs_util.h"

namespace lirrow {

inline const char* const kFileNotChosen = "permission denied: not a file the user chose";

struct FileIdentity {
  dev_t device;
  ino_t inode;
  bool operator==(const FileIdentity& other) const { return device == other.device && inode == other.inode; }
};

enum class Admission {
  Allowed,
  NotChosen,  // the user never handed the program this path
  Changed,    // the path now names another file than the one chosen
};

// The paths of the recent list in the store's text (path texts, as the
// interface keeps them), or none when it is no store.
std::vector<std::string> recent_paths_in(const std::string& store_text);

// Safe to use from any thread.
class FileGrants {
 public:
  // The user chose the file at `path`: the regular file found there now, links
  // followed. A path that names no regular file yet grants the first regular
  // file found there.
  void grant(const std::string& path);

  // A reload of a chosen path that changed (a writer replaced the file): it
  // grants the file now there instead. A path never chosen stays so.
  void renew(const std::string& path);

  // The paths chosen in earlier sessions: `store_text` is the store as this
  // session found it, before the page could write it. Only the first text given counts.
  void note_earlier_store(const std::string& store_text);
  bool knows_earlier_store();

  // Whether the page may have `found`, looked up at `path`. A path of the
  // earlier sessions' recent list is granted its file as it is now.
  Admission admit(const std::string& path, const FoundFile& found);

  // Whether `path` was chosen (its file's identity aside).
  bool chosen(const std::string& path);

 private:
  bool chosen_locked(const std::string& path);

  std::mutex mutex_;
  // No identity: nothing regular was there when it was chosen.
  std::map<std::string, std::optional<FileIdentity>> granted_;
  std::optional<std::string> earlier_store_;
  std::optional<std::set<std::string>> earlier_paths_;  // made from earlier_store_ when first needed
};

}  // namespace lirrow
