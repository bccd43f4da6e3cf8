// Paths and file URLs: any text is read without fault, and any path (without
// NUL) comes back byte for byte from the text the interface gets for it.
// An address handed to the system's handler is handed as it is a second time.
#include <cstddef>
#include <cstdint>
#include <string>

#include "path_text.h"
#include "url_scope.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  lirrow::path_from_text(text);
  lirrow::file_url_to_path(text);
  // What goes to the mail program or browser, handed over again, is the same.
  if (auto handed = lirrow::url_for_default_handler(text)) {
    if (lirrow::url_for_default_handler(*handed) != handed) __builtin_trap();
  }
  if (text.find('\0') == std::string::npos && !text.empty() && text[0] == '/') {
    auto back = lirrow::path_from_text(lirrow::path_to_text(text));
    if (!back || *back != text) __builtin_trap();
  }
  return 0;
}
