// The one file in which the interface keeps what it remembers between runs.
// The host never changes its text; it only judges whether the interface can
// read it back (store_document.h), to keep an unreadable file aside before
// replacing it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace lirrow {

inline constexpr const char* kAppId = "com.quenby.app";
inline constexpr const char* kStoreFileName = "data.json";
// Kept copies are named data.json.unreadable.1, .2, …; an earlier release kept
// one as plain data.json.unreadable, which counts as the oldest.
inline constexpr const char* kUnreadableSuffix = ".unreadable";
inline constexpr size_t kKeptCopiesMax = 5;
// A write goes to data.json.XXXXXX first (mkstemp's six letters and digits).
inline constexpr const char* kTemporarySuffix = ".XXXXXX";

// <user data dir>/com.quenby.app/data.json, or nothing when no absolute data folder
// is known.
std::optional<std::string> resolve_store_path(const std::string& user_data_dir);

// The store file of an earlier release: $APPDATA/Quenby/data.json. Nothing when the
// variable is unset or not valid UTF-8.
std::optional<std::string> legacy_store_path(const char* appdata_env);

// The sequence number of a kept copy's file name (0 for the earlier release's
// plain name), or nothing for any other name.
std::optional<unsigned long> kept_copy_number(std::string_view store_name, std::string_view name);

// Whether a file name is one of the write's temporary files.
bool is_temporary_name(std::string_view store_name, std::string_view name);

// Of the kept copies' numbers, those to delete so that `max` remain: the oldest.
std::vector<unsigned long> kept_copies_to_drop(std::vector<unsigned long> numbers, size_t max);

// Two programs may share the file (no session bus between them, or two sessions
// with one home folder). Every read and write takes a lock on the store's folder,
// and each program remembers the file as it last read or wrote it, so that a
// write can be made conditional on nobody else having written since.
class StoreFile {
 public:
  StoreFile(std::string store_path, std::optional<std::string> legacy_path)
      : store_path_(std::move(store_path)), legacy_path_(std::move(legacy_path)) {}

  const std::string& path() const { return store_path_; }

  // Copies the legacy store into place while nothing exists at the store path.
  // Never reports a failure.
  void migrate_legacy() const;

  // Removes temporary files a crashed write left beside the store, when no
  // other program holds the folder (it could be writing one). Gives the names removed.
  std::vector<std::string> remove_stale_temporaries() const;

  // The file's text as stored (a byte-order mark included); empty when
  // nothing is at the path or the bytes are not UTF-8. An error when something
  // is there that cannot be read.
  Result<std::string> load();

  // Replaces the file: atomically, or in place when the folder refuses a new
  // file. A previous file the interface could not read back, or a symbolic
  // link at the path, is first kept beside it under a name of its own (the
  // link's file is never written); where that cannot be, nothing is written.
  Result<std::monostate> save(const std::string& content);

  // As save, but only while the file is still as this program last read or
  // wrote it: false, and nothing written, when another program changed it.
  Result<bool> save_if_unchanged(const std::string& content);

 private:
  // What a file held, told apart by size and hash; `present` is false when
  // there was no readable file.
  struct Snapshot {
    bool present = false;
    size_t size = 0;
    size_t hash = 0;
    bool operator==(const Snapshot& o) const { return present == o.present && size == o.size && hash == o.hash; }
    bool operator!=(const Snapshot& o) const { return !(*this == o); }
  };
  static Snapshot snapshot_of(const std::string* content);

  // The legacy migration; gives the text it copied, if it copied one.
  std::optional<std::string> copy_legacy() const;

  Result<bool> write(const std::string& content, bool only_if_unchanged);
  Result<std::monostate> replace(const std::string& content);

  std::string store_path_;
  std::optional<std::string> legacy_path_;
  Snapshot known_;
  bool told_in_place_ = false;
};

}  // namespace lirrow
