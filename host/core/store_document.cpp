#include "store_document.h"

#include <string>
#include <vector>

#include <glib.h>

#include "json_scan.h"

namespace lirrow {
namespace {

using namespace json_scan;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

enum class Expect { KeyOrClose, Key, ValueOrClose, Value, CommaOrClose };

// Reads a scalar value (string, number, true, false, null) at `pos`.
bool read_scalar(std::string_view text, size_t& pos) {
  char c = text[pos];
  if (c == '"') return read_string(text, pos, nullptr, LoneSurrogates::Accept);
  if (c == '-' || (c >= '0' && c <= '9')) return read_number(text, pos);
  return read_literal(text, pos);
}

// Walks the JSON text with an explicit stack of open containers ('{' or '['),
// so that nesting of any depth (which the page's JSON.parse reads) costs
// memory, not the call stack.
bool is_json_object(std::string_view text) {
  size_t pos = skip_space(text, 0);
  if (pos >= text.size() || text[pos] != '{') return false;
  std::vector<char> open;
  Expect expect = Expect::Value;
  for (;;) {
    pos = skip_space(text, pos);
    if (pos >= text.size()) return false;
    char c = text[pos];
    bool closes = (c == '}' && !open.empty() && open.back() == '{' &&
                   (expect == Expect::KeyOrClose || expect == Expect::CommaOrClose)) ||
                  (c == ']' && !open.empty() && open.back() == '[' &&
                   (expect == Expect::ValueOrClose || expect == Expect::CommaOrClose));
    if (closes) {
      ++pos;
      open.pop_back();
      if (open.empty()) return skip_space(text, pos) == text.size();
      expect = Expect::CommaOrClose;
      continue;
    }
    switch (expect) {
      case Expect::KeyOrClose:
      case Expect::Key:
        if (!read_string(text, pos, nullptr, LoneSurrogates::Accept)) return false;
        pos = skip_space(text, pos);
        if (pos >= text.size() || text[pos] != ':') return false;
        ++pos;
        expect = Expect::Value;
        break;
      case Expect::ValueOrClose:
      case Expect::Value:
        if (c == '{' || c == '[') {
          open.push_back(c);
          ++pos;
          expect = c == '{' ? Expect::KeyOrClose : Expect::ValueOrClose;
        } else {
          if (!read_scalar(text, pos)) return false;
          expect = Expect::CommaOrClose;
        }
        break;
      case Expect::CommaOrClose:
        if (c != ',') return false;
        ++pos;
        expect = open.back() == '{' ? Expect::Key : Expect::Value;
        break;
    }
  }
}

}  // namespace

std::string_view without_byte_order_mark(std::string_view text) {
  return text.substr(0, kByteOrderMark.size()) == kByteOrderMark ? text.substr(kByteOrderMark.size()) : text;
}

bool is_store_document(std::string_view bytes) {
  return g_utf8_validate(bytes.data(), static_cast<gssize>(bytes.size()), nullptr) &&
         is_json_object(without_byte_order_mark(bytes));
}

}  // namespace lirrow
