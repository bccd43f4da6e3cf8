// The store's judge against a full JSON parser: every text nlohmann-json reads
// as an object the judge must take too. (The judge also takes lone surrogate
// escapes and a byte-order mark, which nlohmann-json refuses.)
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <glib.h>
#include <nlohmann/json.hpp>

#include "store_document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  bool judged = lirrow::is_store_document(text);
  bool utf8 = g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr);
  auto parsed = nlohmann::json::parse(text, nullptr, false);
  if (utf8 && !parsed.is_discarded() && parsed.is_object() && !judged) __builtin_trap();
  bool may_differ = text.find("\\u") != std::string_view::npos || text.rfind("\xEF\xBB\xBF", 0) == 0;
  if (judged && !may_differ && (parsed.is_discarded() || !parsed.is_object())) __builtin_trap();
  return 0;
}
