// The store's judge against a full JSON parser: every text nlohmann-json reads
// as an object the judge must take too. (The judge also takes lone surrogate
// escapes, a byte-order mark and numbers beyond a double's range, as the page's
// JSON.parse does; nlohmann-json refuses them.)
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <glib.h>
#include <nlohmann/json.hpp>

#include "store_document.h"

// Whether nlohmann-json stops at a number too large for a double (JSON.parse
// reads it as Infinity).
static bool number_overflows(std::string_view text) {
  try {
    (void)nlohmann::json::parse(text);
  } catch (const nlohmann::json::out_of_range&) {
    return true;
  } catch (const nlohmann::json::exception&) {
  }
  return false;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  bool judged = lirrow::is_store_document(text);
  bool utf8 = g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr);
  auto parsed = nlohmann::json::parse(text, nullptr, false);
  if (utf8 && !parsed.is_discarded() && parsed.is_object() && !judged) __builtin_trap();
  bool may_differ =
      text.find("\\u") != std::string_view::npos || text.rfind("\xEF\xBB\xBF", 0) == 0 || number_overflows(text);
  if (judged && !may_differ && (parsed.is_discarded() || !parsed.is_object())) __builtin_trap();
  return 0;
}
