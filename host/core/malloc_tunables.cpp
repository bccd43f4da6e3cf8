#include "malloc_tunables.h"

#include <sstream>
#include <string_view>

namespace lirrow {

namespace {

constexpr std::string_view kMmapThreshold = "glibc.malloc.mmap_threshold";

bool sets_mmap_threshold(std::string_view tunables) {
  std::istringstream entries{std::string(tunables)};
  std::string entry;
  while (std::getline(entries, entry, ':')) {
    if (std::string_view(entry).substr(0, entry.find('=')) == kMmapThreshold) return true;
  }
  return false;
}

}  // namespace

std::string with_mmap_threshold(const char* existing, long threshold) {
  std::string tunables = existing ? existing : "";
  if (sets_mmap_threshold(tunables)) return tunables;
  if (!tunables.empty()) tunables += ':';
  tunables += std::string(kMmapThreshold) + '=' + std::to_string(threshold);
  return tunables;
}

}  // namespace lirrow
