/*
 * Feeds lists of pieces to a PiecedText and compares the outcome of every piece, so a case fixes
 * when a text completes as well as what it holds. Each case runs on a fresh PiecedText, and its
 * results become strings that the table can list.
 */
#include "pieced_text.h"

#include <gtest/gtest.h>

using namespace lirrow;

namespace {

struct Piece {
  uint64_t at;
  uint64_t size;
  const char* text;
};

// What each piece gives: "…" the whole text, "" more to come, "error" a refusal.
std::vector<std::string> outcomes(std::initializer_list<Piece> pieces) {
  PiecedText text;
  std::vector<std::string> out;
  for (const auto& p : pieces) {
    auto r = text.add(p.at, p.size, p.text);
    // The angle brackets tell a finished empty text from a piece that leaves more to come.
    out.push_back(!r.ok() ? "error" : r.value() ? "<" + *r.value() + ">" : "");
  }
  return out;
}

}  // namespace

TEST(PiecedText, GivesTheWholeTextOnceItsLastPieceIsIn) {
  struct Case {
    const char* name;
    std::initializer_list<Piece> pieces;
    std::vector<std::string> expected;
  };
  // Offsets count the bytes already in: three pieces start at 0, 4 and 4 + 2 = 6, and end at 7. A
  // refusal also drops what was gathered, so after a skip even the fitting piece at 2 fails.
  const Case cases[] = {
      {"one piece", {{0, 2, "{}"}}, {"<{}>"}},
      {"an empty text", {{0, 0, ""}}, {"<>"}},
      {"three pieces", {{0, 7, "{\"a\""}, {4, 7, ":1"}, {6, 7, "}"}}, {"", "", "<{\"a\":1}>"}},
      {"a new start drops an unfinished text", {{0, 4, "ab"}, {0, 2, "xy"}}, {"", "<xy>"}},
      {"a piece that skips", {{0, 4, "ab"}, {3, 4, "d"}, {2, 4, "cd"}}, {"", "error", "error"}},
      {"a piece that repeats", {{0, 4, "ab"}, {0, 4, "ab"}, {2, 4, "cd"}}, {"", "", "<abcd>"}},
      {"a piece past the size", {{0, 3, "ab"}, {2, 3, "cd"}}, {"", "error"}},
      {"a first piece past the size", {{0, 1, "ab"}}, {"error"}},
      {"another size midway", {{0, 4, "ab"}, {2, 5, "cd"}}, {"", "error"}},
      {"no first piece", {{2, 4, "cd"}}, {"error"}},
      {"after the whole text, only a new start", {{0, 1, "a"}, {1, 1, ""}, {0, 1, "b"}}, {"<a>", "error", "<b>"}},
  };
  for (const auto& c : cases) EXPECT_EQ(outcomes(c.pieces), c.expected) << c.name;
}
