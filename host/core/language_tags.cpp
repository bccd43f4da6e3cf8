/*
 * Turns locale names into language tags in the order given, cutting each name down before it is
 * filtered and compared.
 */
#include "language_tags.h"

#include <algorithm>

namespace lirrow {
namespace {

std::string tag_of(const std::string& name) {
  // With neither mark in the name, the whole name is kept.
  std::string tag = name.substr(0, name.find_first_of(".@"));
  std::replace(tag.begin(), tag.end(), '_', '-');
  return tag;
}

}  // namespace

std::vector<std::string> language_tags(const std::vector<std::string>& locale_names) {
  std::vector<std::string> tags;
  for (const auto& name : locale_names) {
    std::string tag = tag_of(name);
    // Tested after the cut, so "C.UTF-8" is left out as well.
    if (tag.empty() || tag == "C" || tag == "POSIX") continue;
    if (std::find(tags.begin(), tags.end(), tag) == tags.end()) tags.push_back(tag);
  }
  return tags;
}

}  // namespace lirrow
