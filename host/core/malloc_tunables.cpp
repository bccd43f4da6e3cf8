/*
 * Builds a GLIBC_TUNABLES text by appending the fixed allocator thresholds to the entries already
 * there.
 */
#include "malloc_tunables.h"

#include <set>
#include <sstream>

namespace lirrow {

namespace {

constexpr long kMiB = 1024L * 1024;

std::set<std::string> names_set_in(const std::string& tunables) {
  std::set<std::string> names;
  std::istringstream entries(tunables);
  std::string entry;
  while (std::getline(entries, entry, ':')) names.insert(entry.substr(0, entry.find('=')));
  return names;
}

}  // namespace

Tunables web_malloc_tunables() {
  return {{"glibc.malloc.mmap_threshold", std::to_string(4 * kMiB)},
          {"glibc.malloc.trim_threshold", std::to_string(8 * kMiB)}};
}

std::string with_tunables(const char* existing, const Tunables& wanted) {
  std::string tunables = existing ? existing : "";
  const auto set_already = names_set_in(tunables);
  for (const auto& [name, value] : wanted) {
    // Only names are compared: with "glibc.malloc.mmap_threshold=1" already set, that entry stays
    // and just "glibc.malloc.trim_threshold=8388608" is added after a colon.
    if (set_already.count(name)) continue;
    if (!tunables.empty()) tunables += ':';
    tunables.append(name).append(1, '=').append(value);
  }
  return tunables;
}

}  // namespace lirrow
