/*
 * Checks how a picture of the view is kept and when it may be used again. A picture is turned into
 * file bytes and back, and bytes that don't form a whole picture must give an empty optional. Two
 * further checks compare its facts with a launch (path, version, store hash) and with a view
 * (size, scale, window state). The refusal tests mostly start from something good and spoil one
 * part, so a failure points to that part.
 */
#include "view_picture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using lirrow::LaunchFacts;
using lirrow::PictureFacts;
using lirrow::ViewFacts;
using lirrow::ViewPicture;

namespace {

// The newline and quotes in the path are deliberate: the facts take one line of the file, so they
// must be escaped there and come back unchanged.
ViewPicture sample_picture() {
  ViewPicture picture;
  picture.facts = {"/home/reader/Books/a\nb \"c\".pdf",
                   "2049:1234:5678:1700000000.5",
                   lirrow::store_hash("{}"),
                   3,
                   2,
                   2,
                   true,
                   false};
  // Width 3 at scale 2 is 6 pixels of 4 bytes, 24 in all; 8 bytes of padding make the stride 32.
  picture.stride = 3 * 2 * 4 + 8;  // rows may be padded
  // Height 2 at scale 2 gives 4 rows, so 128 bytes. Steps of 7 don't repeat a byte value within
  // 256, so a shifted or swapped byte shows up.
  for (int i = 0; i < picture.stride * 2 * 2; i++) picture.pixels.push_back(static_cast<char>(i * 7));
  return picture;
}

}  // namespace

TEST(ViewPicture, ComesBackFromItsFileBytesAsItWasKept) {
  ViewPicture kept = sample_picture();
  auto back = lirrow::picture_from_file_bytes(lirrow::picture_file_bytes(kept));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->facts.document_path, kept.facts.document_path);
  EXPECT_EQ(back->facts.document_version, kept.facts.document_version);
  EXPECT_EQ(back->facts.store_hash, kept.facts.store_hash);
  EXPECT_EQ(back->facts.width, 3);
  EXPECT_EQ(back->facts.height, 2);
  EXPECT_EQ(back->facts.scale, 2);
  EXPECT_TRUE(back->facts.maximized);
  EXPECT_FALSE(back->facts.fullscreen);
  EXPECT_EQ(back->stride, kept.stride);
  EXPECT_EQ(back->pixels, kept.pixels);
}

TEST(ViewPicture, FileBytesThatAreNoWholePictureGiveNothing) {
  const std::string good = lirrow::picture_file_bytes(sample_picture());
  // Pixels start just after the second newline: the first ends the form name, the second the
  // facts. This holds only because the newline in the sample path is escaped.
  const size_t header_end = good.find('\n', good.find('\n') + 1) + 1;
  // Puts other facts between a good first line and the good 128 pixel bytes. Facts given here
  // should keep stride 32 and 4 rows unless the size is what is being tested, or the pixel count
  // would no longer match.
  auto with_facts = [&](const std::string& facts) {
    return "lirrow-view-picture-1\n" + facts + "\n" + good.substr(header_end);
  };
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"another form", "lirrow-view-picture-0" + good.substr(good.find('\n'))},
      {"pixels cut short", good.substr(0, good.size() - 1)},
      {"pixels too many", good + "x"},
      {"no pixels line", good.substr(0, good.find('\n') + 5)},
      {"facts not json", with_facts("{width: 3")},
      {"a fact missing",
       with_facts(
           R"({"path":"p","version":"v","store":"s","width":3,"height":2,"scale":2,"maximized":true,"stride":32})")},
      {"a fact of another type",
       with_facts(
           R"({"path":"p","version":"v","store":"s","width":"3","height":2,"scale":2,"maximized":true,"fullscreen":false,"stride":32})")},
      {"rows narrower than the width",
       with_facts(
           R"({"path":"p","version":"v","store":"s","width":3,"height":2,"scale":2,"maximized":true,"fullscreen":false,"stride":20})")},
      {"no scale",
       with_facts(
           R"({"path":"p","version":"v","store":"s","width":3,"height":2,"scale":0,"maximized":true,"fullscreen":false,"stride":32})")},
      {"a side beyond any screen",
       with_facts(
           R"({"path":"p","version":"v","store":"s","width":3,"height":2000000000,"scale":2,"maximized":true,"fullscreen":false,"stride":32})")},
  };
  // The size rows matter for arithmetic too: stride 20 is below the 24 bytes a row needs, and
  // height 2000000000 at scale 2 is 4000000000 rows, more than a 32-bit int holds.
  for (const auto& c : cases) EXPECT_FALSE(lirrow::picture_from_file_bytes(c.bytes).has_value()) << c.what;
}

// The hash covers the raw text, not its JSON meaning, so one trailing space changes it. Its length
// is 64 even for empty input.
TEST(ViewPicture, StoreHashTellsEveryByte) {
  EXPECT_EQ(lirrow::store_hash("{\"a\":1}"), lirrow::store_hash("{\"a\":1}"));
  EXPECT_NE(lirrow::store_hash("{\"a\":1}"), lirrow::store_hash("{\"a\":2}"));
  EXPECT_NE(lirrow::store_hash("{\"a\":1}"), lirrow::store_hash("{\"a\":1} "));
  EXPECT_EQ(lirrow::store_hash("").size(), 64u);
}

// All three facts must be equal; a version differing in a single digit is enough to refuse the
// picture.
TEST(ViewPicture, FitsALaunchOnlyOfTheSameDocumentVersionAndStore) {
  const PictureFacts kept = sample_picture().facts;
  const LaunchFacts same{kept.document_path, kept.document_version, kept.store_hash};
  EXPECT_TRUE(lirrow::picture_fits_launch(kept, same));
  struct Case {
    const char* what;
    std::function<void(LaunchFacts&)> change;
  } cases[] = {
      {"another path", [](LaunchFacts& l) { l.document_path += "x"; }},
      {"the file rewritten", [](LaunchFacts& l) { l.document_version = "2049:1234:5678:1700000001.5"; }},
      {"no file", [](LaunchFacts& l) { l.document_version.clear(); }},
      {"the store changed", [](LaunchFacts& l) { l.store_hash = lirrow::store_hash("{ }"); }},
  };
  for (const auto& c : cases) {
    // Each row changes a fresh copy, so changes don't add up and each is refused on its own
    // account.
    LaunchFacts launch = same;
    c.change(launch);
    EXPECT_FALSE(lirrow::picture_fits_launch(kept, launch)) << c.what;
  }
  PictureFacts unknown = kept;
  unknown.document_version.clear();
  // Both versions are empty and everything else matches, yet the picture is refused: an unknown
  // version never counts as equal to another unknown one.
  EXPECT_FALSE(lirrow::picture_fits_launch(unknown, {kept.document_path, "", kept.store_hash}));
}

TEST(ViewPicture, FitsAViewOnlyOfTheSameSizeScaleAndWindowState) {
  const PictureFacts kept = sample_picture().facts;
  // The same values as in sample_picture, in the order width, height, scale, maximized,
  // fullscreen; change both together.
  const ViewFacts same{3, 2, 2, true, false};
  EXPECT_TRUE(lirrow::picture_fits_view(kept, same));
  struct Case {
    const char* what;
    // One unit more in either direction is already a misfit, so sizes are compared exactly, with
    // no tolerance.
    std::function<void(ViewFacts&)> change;
  } cases[] = {
      {"wider", [](ViewFacts& v) { v.width++; }},
      {"taller", [](ViewFacts& v) { v.height++; }},
      {"another scale", [](ViewFacts& v) { v.scale = 1; }},
      {"not maximized", [](ViewFacts& v) { v.maximized = false; }},
      {"full screen", [](ViewFacts& v) { v.fullscreen = true; }},
  };
  for (const auto& c : cases) {
    ViewFacts view = same;
    c.change(view);
    EXPECT_FALSE(lirrow::picture_fits_view(kept, view)) << c.what;
  }
}
