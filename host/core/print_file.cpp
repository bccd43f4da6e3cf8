/*
 * Decides whether a document can go to the print system as it is or needs a rewritten copy, with
 * QPDF doing the PDF work. print_file_for opens the document over a duplicate descriptor, checks
 * its print permission, and where a copy is needed turns the spans into page numbers, removes the
 * other pages and writes the rest to a new file.
 */
#include "print_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <set>

#include <glib.h>
#include <glib/gstdio.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace lirrow {

std::vector<int> pages_in_spans(const std::vector<PageSpan>& spans, int page_count) {
  std::set<int> chosen;
  for (const auto& span : spans) {
    // Clamping and the set do the work: {4, 99} and {3, 5} in a document of 6 pages give 3, 4, 5,
    // 6. A span whose first is past its last adds nothing.
    for (int page = std::max(span.first, 1); page <= std::min(span.last, page_count); ++page) chosen.insert(page);
  }
  return {chosen.begin(), chosen.end()};
}

namespace {

// A stream over its own duplicate of the descriptor, from the start.
FILE* stream_from_start(int fd) {
  if (lseek(fd, 0, SEEK_SET) < 0) return nullptr;
  int copy = dup(fd);
  if (copy < 0) return nullptr;
  FILE* stream = fdopen(copy, "rb");
  if (!stream) close(copy);
  return stream;
}

// Keeps only the chosen pages (1-based, in order) of the document.
void keep_pages(QPDF& pdf, const std::vector<int>& chosen) {
  QPDFPageDocumentHelper pages(pdf);
  // This list is taken before any removal, so index i keeps meaning page i + 1 while pages go.
  auto all = pages.getAllPages();
  std::set<int> keep(chosen.begin(), chosen.end());
  for (size_t i = 0; i < all.size(); ++i) {
    if (!keep.count(static_cast<int>(i) + 1)) pages.removePage(all[i]);
  }
}

// Writes the document into a new 0600 file in the folder; its path, or an error.
Result<std::string> write_copy(QPDF& pdf, const std::string& folder) {
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) return os_error(errno);
  std::string path = folder + "/print-XXXXXX.pdf";
  // The X's are replaced inside `path` itself, so it names the real file from here on.
  int fd = g_mkstemp_full(path.data(), O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) return os_error(errno);
  FILE* out = fdopen(fd, "wb");
  if (!out) {
    // Saved first, since close and g_unlink may overwrite errno.
    int err = errno;
    close(fd);
    g_unlink(path.c_str());
    return os_error(err);
  }
  try {
    QPDFWriter writer(pdf);
    // With true the writer owns the stream and closes it, so it is not closed here.
    writer.setOutputFile(path.c_str(), out, true);
    writer.setPreserveEncryption(false);
    writer.write();
  } catch (const std::exception& e) {
    g_unlink(path.c_str());
    return Error{e.what()};
  }
  return path;
}

}  // namespace

Result<PrintFile> print_file_for(int source_fd, const std::string& password,
                                 const std::optional<std::vector<PageSpan>>& spans, const std::string& folder) {
  FILE* in = stream_from_start(source_fd);
  if (!in) return os_error(errno);
  QPDF pdf;
  pdf.setSuppressWarnings(true);
  try {
    pdf.processFile("document", in, true, password.empty() ? nullptr : password.c_str());
  } catch (const QPDFExc& e) {
    return Error{e.getErrorCode() == qpdf_e_password ? kWrongPassword : kNotReadablePdf};
  } catch (const std::exception&) {
    return Error{kNotReadablePdf};
  }
  Result<PrintFile> outcome = Error{kNotReadablePdf};
  try {
    if (!pdf.allowPrintLowRes()) return Error{kPrintingNotAllowed};
    int page_count = static_cast<int>(QPDFPageDocumentHelper(pdf).getAllPages().size());
    if (!spans && !pdf.isEncrypted()) {
      outcome = PrintFile{};
    } else {
      // An encrypted document without spans is copied with all its pages, as the span from 1 to
      // page_count.
      std::vector<int> chosen =
          spans ? pages_in_spans(*spans, page_count) : pages_in_spans({{1, page_count}}, page_count);
      if (chosen.empty()) return Error{kNoPagesChosen};
      keep_pages(pdf, chosen);
      auto written = write_copy(pdf, folder);
      if (!written.ok()) return Error{written.error()};
      outcome = PrintFile{written.value()};
    }
  } catch (const std::exception&) {
    return Error{kNotReadablePdf};
  }
  // The duplicate shares its file position with source_fd, so QPDF's reading has moved it.
  lseek(source_fd, 0, SEEK_SET);
  return outcome;
}

}  // namespace lirrow
