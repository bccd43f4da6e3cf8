/*
 * Turns the recognizer's listing into a JSON array of word boxes. Each row is split into twelve
 * columns, read as ten whole numbers, a confidence and the text; a row that fails a check is
 * skipped and the rest go on. Row order matters, because a word's line number comes from comparing
 * it with the last word kept.
 */
#include "recognized_words.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <tuple>
#include <vector>

namespace lirrow {
namespace {

constexpr int kWordLevel = 5;
constexpr size_t kColumns = 12;

std::vector<std::string> columns_of(const std::string& row) {
  std::vector<std::string> columns;
  size_t start = 0;
  // Stops at eleven columns so that the remainder becomes the twelfth. A row with too few tabs
  // yields fewer, and the caller drops it.
  while (columns.size() + 1 < kColumns) {
    size_t tab = row.find('\t', start);
    if (tab == std::string::npos) break;
    columns.push_back(row.substr(start, tab - start));
    start = tab + 1;
  }
  // The text is the rest: it may itself hold a tab.
  columns.push_back(row.substr(start));
  return columns;
}

bool to_long(const std::string& text, long& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  out = std::strtol(text.c_str(), &end, 10);
  // Parsing must reach the end of the text, so "12x" is refused and not read as 12.
  return end && *end == '\0';
}

bool to_double(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return end && *end == '\0';
}

bool blank(const std::string& text) { return text.find_first_not_of(" \t\r") == std::string::npos; }

}  // namespace

Json words_from_listing(const std::string& listing, double scale) {
  // Written as a negation so that NaN also falls back to 1, along with zero and negatives.
  if (!(scale > 0)) scale = 1.0;
  Json words = Json::array();
  std::istringstream rows(listing);
  std::string row;
  std::tuple<long, long, long, long> last_line{-1, -1, -1, -1};
  int line = -1;
  while (std::getline(rows, row)) {
    if (!row.empty() && row.back() == '\r') row.pop_back();
    auto c = columns_of(row);
    if (c.size() != kColumns) continue;
    long numbers[10];
    bool parsed = true;
    for (int i = 0; i < 10 && parsed; ++i) parsed = to_long(c[i], numbers[i]);
    double conf = 0;
    if (!parsed || !to_double(c[10], conf) || numbers[0] != kWordLevel || blank(c[11])) continue;
    if (numbers[8] <= 0 || numbers[9] <= 0 || conf < 0) continue;
    std::tuple<long, long, long, long> this_line{numbers[1], numbers[2], numbers[3], numbers[4]};
    // Only kept words get here, so a line whose words were all left out uses up no number.
    if (this_line != last_line) {
      last_line = this_line;
      ++line;
    }
    // Dividing undoes the shrinking: at scale 0.5, an x of 101 becomes 202.
    auto scaled = [scale](long v) { return std::lround(static_cast<double>(v) / scale); };
    words.push_back({{"text", c[11]},
                     {"x", scaled(numbers[6])},
                     {"y", scaled(numbers[7])},
                     {"w", scaled(numbers[8])},
                     {"h", scaled(numbers[9])},
                     {"conf", std::lround(conf)},
                     {"line", line}});
  }
  return words;
}

}  // namespace lirrow
