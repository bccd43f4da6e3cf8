// The file handed to the print system for a document: the document itself, or
// a copy holding only the chosen pages, without its encryption. The print
// system prints a file whole, and could not open one that needs a password.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "result.h"

namespace lirrow {

inline const char* const kPrintingNotAllowed = "printing not allowed";
inline const char* const kWrongPassword = "wrong password";
inline const char* const kNoPagesChosen = "no pages chosen";
inline const char* const kNotReadablePdf = "not a readable pdf";

// Pages first to last, 1-based, both included.
struct PageSpan {
  int first;
  int last;
};

// The pages of a document of page_count pages that the spans name, 1-based, in
// the document's order, each once; the parts of spans beyond the document
// name nothing.
std::vector<int> pages_in_spans(const std::vector<PageSpan>& spans, int page_count);

struct PrintFile {
  // Empty when the document itself prints; else the copy's path, which the
  // caller removes once the print system has read it.
  std::string copy_path;
};

// Reads the PDF open at source_fd (its position is left at the start) with the
// password ("" for none). A document whose permissions forbid printing is
// refused (kPrintingNotAllowed). With every page (spans unset) and no
// encryption, the document itself prints; otherwise a copy of just the pages
// the spans name, decrypted, is written 0600 into `folder` (made 0700 when
// missing). The password goes to the PDF library only.
Result<PrintFile> print_file_for(int source_fd, const std::string& password,
                                 const std::optional<std::vector<PageSpan>>& spans, const std::string& folder);

}  // namespace lirrow
