/*
 * Runs the PDF readers on real files written through a TestDir and compares bytes and exact error
 * texts. pdf_file_info gives a size and a version; a caller hands that version to read_pdf_chunk
 * or read_pdf_ranges, and a read after a change fails with "file changed". A chunk is cut short at
 * the end of the file, while a range past the end is refused. read_pdf_bytes gives a whole file as
 * JSON text in pieces, pulled until an empty one comes.
 */
#include "pdf_files.h"

#include "command_table.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include "test_dir.h"

using namespace lirrow;
using namespace std::string_literals;

namespace {

// The bytes after the header repeat only every 251 places, 251 being prime, so a read from a wrong
// offset shows up: byte 35 is 245 and byte 36 is 252 % 251 = 1. The size should be at least 5,
// since the header is written whole even into a shorter string.
std::string pattern(size_t size) {
  std::string s(size, '\0');
  s.replace(0, 5, "%PDF-");
  for (size_t i = 5; i < size; ++i) s[i] = static_cast<char>(i * 7 % 251);
  return s;
}

std::string as_string(const Bytes& b) { return std::string(b.begin(), b.end()); }

}  // namespace

TEST(PdfFileSize, SizesRegularFilesOnly) {
  TestDir dir;
  EXPECT_EQ(pdf_file_size(dir.write("a.pdf", pattern(1000))).value(), 1000u);
  EXPECT_EQ(pdf_file_size(dir.write("notes.txt", "hello")).value(), 5u);
  EXPECT_EQ(pdf_file_size(dir.write("empty.pdf", "")).value(), 0u);
  EXPECT_EQ(pdf_file_size(dir / "missing.pdf").error(), "file not found");
  EXPECT_EQ(pdf_file_size(dir.mkdir("book.pdf")).error(), "file not found");
  EXPECT_EQ(pdf_file_size(dir / "notes.txt/inside.pdf").error(), "file not found");
  // The slash binds before the plus, so the NUL follows the full path. Cut there it would name
  // notes.txt, which exists, so the answer must come from the whole string.
  EXPECT_EQ(pdf_file_size(dir / "notes.txt" + "\0.pdf"s).error(), "file not found");
}

TEST(PdfFileSize, AnswersFileNotFoundForPathsThatCannotNameAFile) {
  TestDir dir;
  // Two links that point at each other: following either never reaches a file, and the system
  // gives up with ELOOP.
  ASSERT_EQ(symlink((dir / "loop-b.pdf").c_str(), (dir / "loop-a.pdf").c_str()), 0);
  ASSERT_EQ(symlink((dir / "loop-a.pdf").c_str(), (dir / "loop-b.pdf").c_str()), 0);
  EXPECT_EQ(pdf_file_size(dir / "loop-a.pdf").error(), "file not found");
  EXPECT_EQ(pdf_file_size(dir / (std::string(300, 'n') + ".pdf")).error(), "file not found");
  std::string deep = dir.path();
  while (deep.size() <= PATH_MAX) deep += "/" + std::string(200, 'd');
  EXPECT_EQ(pdf_file_size(deep + "/a.pdf").error(), "file not found");
}

TEST(ReadPdfChunk, ReadsRangesOfA1000BytePdf) {
  TestDir dir;
  std::string content = pattern(1000);
  std::string path = dir.write("a.pdf", content);
  struct Case {
    uint64_t offset, len;
    size_t expected_size;
  } cases[] = {
      {0, 4096, 1000}, {0, kChunkCap, 1000}, {900, 500, 100}, {0, 1, 1},
      {999, 10, 1},    {1000, 10, 0},        {5000, 10, 0},   {UINT64_MAX - 5, 4, 0},
  };
  for (const auto& c : cases) {
    auto result = read_pdf_chunk(path, c.offset, c.len);
    ASSERT_TRUE(result.ok()) << c.offset << " " << result.error();
    ASSERT_EQ(result.value().size(), c.expected_size) << c.offset;
    // A reply holds its buffer until the page has it: no room beyond the bytes.
    EXPECT_EQ(result.value().capacity(), c.expected_size) << c.offset;
    // The guard matters for offset 5000, where substr on a 1000-byte string would throw
    // std::out_of_range.
    if (c.expected_size) EXPECT_EQ(as_string(result.value()), content.substr(c.offset, c.expected_size));
  }
}

TEST(ReadPdfChunk, ReadsOnlyTheVersionItWasGiven) {
  TestDir dir;
  std::string path = dir.write("a.pdf", pattern(1000));
  auto info = pdf_file_info(path);
  ASSERT_TRUE(info.ok()) << info.error();
  EXPECT_EQ(info.value().size, 1000u);
  EXPECT_EQ(read_pdf_chunk(path, 10, 20, info.value().version).value().size(), 20u);

  // Rewritten in place (same size, new time), truncated, replaced by another file:
  // each is another version, and the read says so instead of mixing two files.
  const std::function<void()> changes[] = {
      [&] { dir.write("a.pdf", pattern(1000)); },
      [&] { ASSERT_EQ(truncate(path.c_str(), 500), 0); },
      [&] { ASSERT_EQ(rename(dir.write("b.pdf", pattern(1000)).c_str(), path.c_str()), 0); },
  };
  for (const auto& change : changes) {
    // Taken anew in each round, because the round before has already changed the file. The
    // truncated file still holds bytes 0 to 9, so the version and not a short read must give the
    // error.
    std::string before = pdf_file_info(path).value().version;
    // Modification times can be coarse: make sure the clock has moved.
    usleep(20000);
    change();
    EXPECT_EQ(read_pdf_chunk(path, 0, 10, before).error(), "file changed");
    EXPECT_NE(pdf_file_info(path).value().version, before);
  }
  EXPECT_EQ(pdf_file_info(dir.write("notes.txt", "hello")).error(), "not a pdf file");
  EXPECT_EQ(pdf_file_info(dir / "missing.pdf").error(), "file not found");
}

TEST(ReadPdfRanges, ReadsEachRangeInTurnOrNone) {
  TestDir dir;
  std::string content = pattern(1000);
  std::string path = dir.write("a.pdf", content);
  using Ranges = std::vector<ByteRange>;
  struct Case {
    Ranges ranges;
    std::string expected;  // empty: refused as a bad length
  } cases[] = {
      {{{0, 10}}, content.substr(0, 10)},
      {{{990, 10}, {0, 5}, {500, 1}}, content.substr(990, 10) + content.substr(0, 5) + content.substr(500, 1)},
      {{{0, 1000}}, content},
      {{{100, 20}, {100, 20}}, content.substr(100, 20) + content.substr(100, 20)},
      {{}, ""},
      {{{0, 0}}, ""},
      {{{995, 10}}, ""},
      {{{1000, 1}}, ""},
      {{{0, 10}, {UINT64_MAX - 5, 4}}, ""},
      {{{0, kChunkCap / 2 + 1}, {0, kChunkCap / 2}}, ""},
  };
  for (const auto& c : cases) {
    // One range that does not fit refuses the whole request: {995, 10} would need byte 1004 of a
    // file that ends at 999, and the fitting {0, 10} does not save the row it shares with a bad
    // one.
    auto result = read_pdf_ranges(path, c.ranges);
    if (c.expected.empty()) {
      EXPECT_EQ(result.error(), "bad chunk length") << c.ranges.size();
    } else {
      ASSERT_TRUE(result.ok()) << result.error();
      EXPECT_EQ(as_string(result.value()), c.expected);
    }
  }
  std::string version = pdf_file_info(path).value().version;
  EXPECT_EQ(read_pdf_ranges(path, {{10, 20}}, version).value().size(), 20u);
  usleep(20000);
  dir.write("a.pdf", pattern(1000));
  EXPECT_EQ(read_pdf_ranges(path, {{10, 20}}, version).error(), "file changed");
  EXPECT_EQ(read_pdf_ranges(dir.write("notes.txt", "hello"), {{0, 2}}).error(), "not a pdf file");
}

TEST(ReadPdfChunk, ChecksPdfBeforeLength) {
  TestDir dir;
  std::string pdf = dir.write("a.pdf", pattern(100));
  std::string text = dir.write("notes.txt", "hello");
  EXPECT_EQ(read_pdf_chunk(pdf, 0, 0).error(), "bad chunk length");
  EXPECT_EQ(read_pdf_chunk(pdf, 0, kChunkCap + 1).error(), "bad chunk length");
  EXPECT_TRUE(read_pdf_chunk(pdf, 0, kChunkCap).ok());
  EXPECT_EQ(read_pdf_chunk(text, 0, 10).error(), "not a pdf file");
  // Wrong in both ways, file and length: the file's error comes first.
  EXPECT_EQ(read_pdf_chunk(text, 0, 0).error(), "not a pdf file");
  EXPECT_EQ(read_pdf_chunk(dir / "missing.pdf", 0, 10).error(), "not a pdf file");
  EXPECT_EQ(read_pdf_chunk(dir.mkdir("book.pdf"), 0, 10).error(), "not a pdf file");
  EXPECT_EQ(read_pdf_chunk(text + "\0.pdf"s, 0, 10).error(), "not a pdf file");
}

TEST(ReadPdfChunk, ReportsOsErrorsInTheirForm) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads files regardless of their mode";
  TestDir dir;
  std::string path = dir.write("locked.pdf", pattern(10));
  chmod(path.c_str(), 0);
  EXPECT_EQ(read_pdf_chunk(path, 0, 10).error(), "Permission denied (os error 13)");
}

namespace {

// The whole text of read_pdf_bytes' reply, and the largest piece it came in.
std::pair<std::string, size_t> all_pieces(const TextPieces& pieces) {
  // An empty piece marks the end, so the loop stops there and would miss text if an empty one came
  // earlier.
  std::string text;
  size_t largest = 0;
  for (std::string piece = pieces(); !piece.empty(); piece = pieces()) {
    largest = std::max(largest, piece.size());
    text += piece;
  }
  return {text, largest};
}

}  // namespace

TEST(ReadPdfBytes, ReadsWholeFilesOfPdfsOnlyAsJsonMadePieceByPiece) {
  TestDir dir;
  // Three bytes are too few for the header, and empty.pdf has none, yet the .pdf name is enough;
  // noext below is taken by its header instead.
  EXPECT_EQ(all_pieces(read_pdf_bytes(dir.write("x.pdf", "%PD")).value()).first, "[37,80,68]");
  EXPECT_EQ(all_pieces(read_pdf_bytes(dir.write("empty.pdf", "")).value()).first, "[]");
  EXPECT_EQ(read_pdf_chunk(dir / "x.pdf", 0, 10).value(), (Bytes{37, 80, 68}));
  std::string content = pattern(700000);
  auto [text, largest] = all_pieces(read_pdf_bytes(dir.write("noext", content)).value());
  EXPECT_EQ(Json::parse(text).get<Bytes>(), Bytes(content.begin(), content.end()));
  // A byte takes at most three digits and a comma, so 65536 bytes read make up to 262144
  // characters, plus the two brackets. The 700000 bytes need eleven such reads.
  EXPECT_LE(largest, 64u * 1024 * 4 + 2) << "one piece holds at most one read's numbers";
  EXPECT_EQ(read_pdf_bytes(dir.write("notes.txt", "x")).error(), "not a pdf file");
  EXPECT_EQ(read_pdf_bytes(dir / "missing.pdf").error(), "not a pdf file");
}

TEST(OsErrorText, NamesMessageAndNumber) {
  EXPECT_EQ(os_error_text(ENOENT), "No such file or directory (os error 2)");
  EXPECT_EQ(os_error_text(EISDIR), "Is a directory (os error 21)");
}
