// The one file in which the interface keeps what it remembers between runs.
// The host never interprets its text, except to keep an unreadable file aside
// before replacing it.
#pragma once

#include <optional>
#include <string>

#include "result.h"

namespace lirrow {

inline constexpr const char* kAppId = "com.quenby.app";
inline constexpr const char* kStoreFileName = "data.json";
inline constexpr const char* kUnreadableSuffix = ".unreadable";

// <user data dir>/com.quenby.app/data.json, or nothing when no absolute data folder
// is known.
std::optional<std::string> resolve_store_path(const std::string& user_data_dir);

// The store file of an earlier release: $APPDATA/Quenby/data.json. Nothing when the
// variable is unset or not valid UTF-8.
std::optional<std::string> legacy_store_path(const char* appdata_env);

class StoreFile {
 public:
  StoreFile(std::string store_path, std::optional<std::string> legacy_path)
      : store_path_(std::move(store_path)), legacy_path_(std::move(legacy_path)) {}

  const std::string& path() const { return store_path_; }

  // Copies the legacy store into place while nothing exists at the store path.
  // Never reports a failure.
  void migrate_legacy() const;

  // The file's text; empty when it is missing, unreadable or not UTF-8.
  std::string load() const;

  // Replaces the file atomically. Content that is not readable JSON is first kept
  // beside it as data.json.unreadable.
  Result<std::monostate> save(const std::string& content) const;

 private:
  std::string store_path_;
  std::optional<std::string> legacy_path_;
};

}  // namespace lirrow
