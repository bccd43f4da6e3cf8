/*
 * Feeds a tab-separated listing to words_from_listing and checks the JSON words that come back:
 * text, box, rounded confidence and a line index. One shared listing mixes good rows with rows
 * that must be dropped, so the count of five also tests the filtering.
 */
#include "recognized_words.h"

#include <gtest/gtest.h>

using namespace lirrow;

namespace {

// The rows of levels 1 and 4, the blank text, the page "x" and the zero width give no word. The
// last row's extra tab belongs to its text.
const char* kListing =
    "level\tpage_num\tblock_num\tpar_num\tline_num\tword_num\tleft\ttop\twidth\theight\tconf\ttext\n"
    "1\t1\t0\t0\t0\t0\t0\t0\t2550\t3300\t-1\t\n"
    "4\t1\t1\t1\t1\t0\t300\t400\t900\t60\t-1\t\n"
    "5\t1\t1\t1\t1\t1\t300\t400\t200\t60\t96.51\tCall\n"
    "5\t1\t1\t1\t1\t2\t520\t402\t90\t58\t91.2\tme\n"
    "5\t1\t1\t1\t1\t3\t620\t400\t10\t60\t95\t \n"
    "5\t1\t1\t1\t2\t1\t300\t480\t300\t60\t88.9\tIshmael.\n"
    "5\t1\t2\t1\t1\t1\t300\t900\t120\t60\t70\tSome\n"
    "5\tx\t2\t1\t1\t2\t300\t900\t120\t60\t70\tbroken\n"
    "5\t1\t2\t1\t1\t3\t300\t900\t0\t60\t70\tflat\n"
    "5\t1\t2\t1\t1\t4\t440\t900\t80\t60\t80\ta\tb\n";

TEST(RecognizedWords, WordsWithBoxesConfidenceAndLines) {
  Json words = words_from_listing(kListing);
  ASSERT_EQ(words.size(), 5u);
  EXPECT_EQ(words[0],
            (Json{{"text", "Call"}, {"x", 300}, {"y", 400}, {"w", 200}, {"h", 60}, {"conf", 97}, {"line", 0}}));
  struct Expected {
    const char* text;
    int line;
  };
  // Line indexes run on across blocks: "Some" has line_num 1 in block 2 but gets 2.
  const Expected expected[] = {{"Call", 0}, {"me", 0}, {"Ishmael.", 1}, {"Some", 2}, {"a\tb", 2}};
  for (size_t i = 0; i < words.size(); ++i) {
    EXPECT_EQ(words[i]["text"], expected[i].text) << i;
    EXPECT_EQ(words[i]["line"], expected[i].line) << i;
  }
}

// Boxes are divided by the scale: left 520 at 0.5 becomes 1040.
TEST(RecognizedWords, BoxesScaledBackToThePicturesPixels) {
  Json words = words_from_listing(kListing, 0.5);
  EXPECT_EQ(words[1]["x"], 1040);
  EXPECT_EQ(words[1]["y"], 804);
  EXPECT_EQ(words[1]["w"], 180);
  EXPECT_EQ(words[1]["h"], 116);
}

TEST(RecognizedWords, NothingFromTextThatIsNoListing) {
  for (const char* text : {"", "\n\n", "5\t1\t1", "garbage\twith\ttabs"}) {
    EXPECT_TRUE(words_from_listing(text).empty()) << text;
  }
  // A scale of zero must not lose words; their boxes go unchecked here.
  EXPECT_EQ(words_from_listing(kListing, 0).size(), 5u);
}

}  // namespace
