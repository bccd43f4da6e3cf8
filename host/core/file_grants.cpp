/*
 * Remembers which paths were chosen and which file each one named, and decides from that whether a
 * file found at a path may be used. Paths come from grant or, on first need, from the recent list
 * of the store text noted earlier. One mutex guards all of this state, and chosen_locked expects
 * its caller to hold it.
 */
#include "file_grants.h"

#include <nlohmann/json.hpp>

#include "path_text.h"

namespace lirrow {

std::vector<std::string> recent_paths_in(const std::string& store_text) {
  static const std::string bom = "\xEF\xBB\xBF";
  bool has_bom = store_text.compare(0, bom.size(), bom) == 0;
  // With exceptions turned off, text that does not parse gives a discarded value, which the object
  // test below turns into an empty list.
  auto data = nlohmann::json::parse(has_bom ? store_text.substr(bom.size()) : store_text, nullptr, false);
  std::vector<std::string> paths;
  if (!data.is_object()) return paths;
  auto recents = data.find("recents");
  if (recents == data.end() || !recents->is_array()) return paths;
  for (const auto& entry : *recents) {
    if (!entry.is_object()) continue;
    auto path = entry.find("path");
    if (path != entry.end() && path->is_string()) paths.push_back(path->get<std::string>());
  }
  return paths;
}

namespace {

std::optional<FileIdentity> identity_of(const FoundFile& found) {
  if (!found.is_regular()) return std::nullopt;
  return FileIdentity{found.device(), found.inode()};
}

}  // namespace

void FileGrants::grant(const std::string& path) {
  // The file is looked up before the lock is taken, so a slow file system does not hold up other
  // threads' checks.
  auto identity = identity_of(FoundFile::at(path));
  std::lock_guard<std::mutex> lock(mutex_);
  granted_[path] = identity;
}

void FileGrants::renew(const std::string& path) {
  auto identity = identity_of(FoundFile::at(path));
  std::lock_guard<std::mutex> lock(mutex_);
  auto entry = granted_.find(path);
  if (entry != granted_.end()) entry->second = identity;
}

void FileGrants::note_earlier_store(const std::string& store_text) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Emptying the text after parsing leaves the optional set, so later texts are still ignored.
  if (!earlier_store_) earlier_store_ = store_text;
}

bool FileGrants::knows_earlier_store() {
  std::lock_guard<std::mutex> lock(mutex_);
  return earlier_store_.has_value();
}

bool FileGrants::chosen_locked(const std::string& path) {
  if (granted_.count(path)) return true;
  if (!earlier_paths_) {
    // Until the store has been read, no earlier choice is known.
    if (!earlier_store_) return false;
    // The set is created before it is filled, so an empty or unreadable list also counts as
    // parsed.
    earlier_paths_.emplace();
    for (const auto& text : recent_paths_in(*earlier_store_)) {
      if (auto named = path_from_text(text)) earlier_paths_->insert(*named);
    }
    // Parsed once; the text is not needed again.
    earlier_store_ = std::string();
  }
  return earlier_paths_->count(path) > 0;
}

bool FileGrants::chosen(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  return chosen_locked(path);
}

Admission FileGrants::admit(const std::string& path, const FoundFile& found) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!chosen_locked(path)) return Admission::NotChosen;
  auto identity = identity_of(found);
  // For a path known only from the earlier list, this creates an entry without an identity, which
  // the next branch fills.
  auto& granted = granted_[path];
  if (!granted) {
    // Chosen before anything regular stood there, or in an earlier session.
    granted = identity;
    // If nothing regular was found, the entry stays without an identity and the next regular file
    // seen here is taken.
    return Admission::Allowed;
  }
  // What is no regular file is refused by the reads themselves.
  if (!identity) return Admission::Allowed;
  // If inode 7 was granted and the path now leads to inode 9 on the same device, the answer stays
  // Changed until grant or renew records the new file.
  return *identity == *granted ? Admission::Allowed : Admission::Changed;
}

}  // namespace lirrow
