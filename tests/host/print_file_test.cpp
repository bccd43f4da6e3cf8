/*
 * Builds small PDFs with qpdf, sends them through print_file_for and reads back what it leaves.
 * Every page of a built document carries its number as text, so page_texts shows which pages
 * reached a copy and in what order. An unprotected document printed whole needs no copy and gives
 * an empty copy_path; a page range or a protected document leads to an unencrypted copy in the
 * given folder. Refusals are checked by their error constants, and must leave no file there.
 */
#include "print_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "fs_util.h"
#include "test_dir.h"

namespace lirrow {
namespace {

// A document of `pages` pages, page n drawing the text "Page n"; with a user
// password, encrypted with it (printing allowed or not).
std::string make_document(const TestDir& dir, const std::string& name, int pages, const char* user_password = nullptr,
                          qpdf_r3_print_e print = qpdf_r3p_full) {
  QPDF pdf;
  pdf.emptyPDF();
  // An indirect object, so that the pages refer to one font and do not each hold a copy.
  auto font = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
  QPDFPageDocumentHelper helper(pdf);
  for (int n = 1; n <= pages; ++n) {
    auto contents = QPDFObjectHandle::newStream(&pdf, "BT /F1 24 Tf 72 700 Td (Page " + std::to_string(n) + ") Tj ET");
    auto page = pdf.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] /Resources << /Font << >> >> >>"));
    page.getKey("/Resources").getKey("/Font").replaceKey("/F1", font);
    page.replaceKey("/Contents", contents);
    helper.addPage(QPDFPageObjectHelper(page), false);
  }
  std::string path = dir / name;
  QPDFWriter writer(pdf, path.c_str());
  if (user_password) {
    // "owner" is the owner password, which is_encrypted uses later. The six flags allow the uses
    // other than printing, so the print argument alone sets the permissions apart; the last flag
    // encrypts metadata too.
    writer.setR6EncryptionParameters(user_password, "owner", true, true, true, true, true, true, print, true);
  }
  writer.write();
  return path;
}

// Each page's text marker, read back from a written document.
std::vector<std::string> page_texts(const std::string& path, const char* password = nullptr) {
  QPDF pdf;
  pdf.processFile(path.c_str(), password);
  std::vector<std::string> texts;
  for (auto& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
    // getStreamData gives the decoded bytes, needed because QPDFWriter compresses streams by
    // default.
    auto data = page.getObjectHandle().getKey("/Contents").getStreamData();
    std::string content(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    // The text lies between the first pair of parentheses: "(Page 2) Tj" gives "Page 2". A page
    // text with parentheses of its own would be cut short.
    auto open = content.find('(');
    texts.push_back(content.substr(open + 1, content.find(')') - open - 1));
  }
  return texts;
}

bool is_encrypted(const std::string& path) {
  QPDF pdf;
  // The owner password opens the encrypted test documents, and qpdf ignores a password for a file
  // that has no encryption.
  pdf.processFile(path.c_str(), "owner");
  return pdf.isEncrypted();
}

FileHandle open_file(const std::string& path) { return FileHandle(open(path.c_str(), O_RDONLY | O_CLOEXEC)); }

TEST(PrintFile, PagesInSpans) {
  // Spans count from 1 and include both ends, so {2, 3} is two pages. The result is in rising
  // order without repeats, and a backwards span is empty, not turned round.
  struct Case {
    std::vector<PageSpan> spans;
    int page_count;
    std::vector<int> pages;
  };
  const Case cases[] = {
      {{{2, 3}}, 5, {2, 3}},
      {{{4, 5}, {1, 1}}, 5, {1, 4, 5}},     // the document's order
      {{{1, 3}, {2, 4}}, 5, {1, 2, 3, 4}},  // overlapping spans name a page once
      {{{4, 9}}, 5, {4, 5}},                // beyond the end
      {{{0, 2}}, 5, {1, 2}},                // before the start
      {{{7, 9}}, 5, {}},                    // wholly outside
      {{{3, 2}}, 5, {}},                    // backwards
      {{}, 5, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(pages_in_spans(c.spans, c.page_count), c.pages);
}

TEST(PrintFile, AWholeOpenDocumentPrintsItself) {
  TestDir dir;
  std::string source = make_document(dir, "book.pdf", 3);
  FileHandle file = open_file(source);
  auto result = print_file_for(file.get(), "", std::nullopt, dir / "print");
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result.value().copy_path, "");
  // With no copy, this descriptor is what remains to print from, so its offset must be at the
  // start.
  EXPECT_EQ(lseek(file.get(), 0, SEEK_CUR), 0);
}

TEST(PrintFile, ARangeIsCutIntoAPrivateCopyAndTheOriginalStays) {
  TestDir dir;
  std::string source = make_document(dir, "book.pdf", 5);
  std::string before;
  ASSERT_TRUE(read_whole_file(source, before));
  FileHandle file = open_file(source);
  // {5, 8} reaches past the fifth page and is cut to page 5. The test makes neither private nor
  // print beforehand, so the call has to make both levels.
  auto result = print_file_for(file.get(), "", std::vector<PageSpan>{{2, 3}, {5, 8}}, dir / "private/print");
  ASSERT_TRUE(result.ok()) << result.error();
  const std::string& copy = result.value().copy_path;
  ASSERT_EQ(copy.rfind(dir / "private/print/", 0), 0u) << copy;
  EXPECT_EQ(page_texts(copy), (std::vector<std::string>{"Page 2", "Page 3", "Page 5"}));
  struct stat info {};
  ASSERT_EQ(stat(copy.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(stat((dir / "private/print").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  std::string after;
  ASSERT_TRUE(read_whole_file(source, after));
  EXPECT_EQ(after, before);
}

TEST(PrintFile, AProtectedDocumentPrintsDecryptedOnlyWithItsPasswordAndPermission) {
  TestDir dir;
  std::string allowed = make_document(dir, "allowed.pdf", 3, "secret", qpdf_r3p_low);
  std::string forbidden = make_document(dir, "forbidden.pdf", 3, "secret", qpdf_r3p_none);
  struct Case {
    std::string source;
    std::string password;
    std::optional<std::vector<PageSpan>> spans;
    std::string error;  // "" when it prints
    std::vector<std::string> pages;
  };
  const Case cases[] = {
      {allowed, "secret", std::nullopt, "", {"Page 1", "Page 2", "Page 3"}},
      {allowed, "secret", std::vector<PageSpan>{{3, 3}}, "", {"Page 3"}},
      {allowed, "wrong", std::nullopt, kWrongPassword, {}},
      {allowed, "", std::nullopt, kWrongPassword, {}},
      {forbidden, "secret", std::nullopt, kPrintingNotAllowed, {}},
      {forbidden, "secret", std::vector<PageSpan>{{1, 1}}, kPrintingNotAllowed, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source + " / " + c.password);
    FileHandle file = open_file(c.source);
    auto result = print_file_for(file.get(), c.password, c.spans, dir / "print");
    if (!c.error.empty()) {
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.error(), c.error);
      continue;
    }
    ASSERT_TRUE(result.ok()) << result.error();
    const std::string& copy = result.value().copy_path;
    ASSERT_FALSE(copy.empty());
    EXPECT_FALSE(is_encrypted(copy));
    // No password is given here, so reading the pages also depends on the copy being decrypted.
    EXPECT_EQ(page_texts(copy), c.pages);
    std::string bytes;
    ASSERT_TRUE(read_whole_file(copy, bytes));
    EXPECT_EQ(bytes.find("secret"), std::string::npos);
  }
  // Refused prints leave no copy behind.
  GDir* folder = g_dir_open((dir / "print").c_str(), 0, nullptr);
  int copies = 0;
  while (folder && g_dir_read_name(folder)) ++copies;
  if (folder) g_dir_close(folder);
  // Two of the six rows print, both from allowed.pdf, so their copies need different names to be
  // counted as two; g_dir_read_name leaves out the . and .. entries.
  EXPECT_EQ(copies, 2);
}

TEST(PrintFile, RefusesWhatIsNoDocumentAndARangeOfNoPages) {
  TestDir dir;
  // The header is right but no PDF structure follows, so looking at the first bytes alone would
  // not refuse it.
  std::string text = dir.write("notes.pdf", "%PDF-1.7\nnot really\n");
  FileHandle not_pdf = open_file(text);
  auto refused = print_file_for(not_pdf.get(), "", std::nullopt, dir / "print");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), kNotReadablePdf);

  std::string source = make_document(dir, "book.pdf", 2);
  FileHandle file = open_file(source);
  auto empty = print_file_for(file.get(), "", std::vector<PageSpan>{{5, 6}}, dir / "print");
  ASSERT_FALSE(empty.ok());
  EXPECT_EQ(empty.error(), kNoPagesChosen);
}

}  // namespace
}  // namespace lirrow
