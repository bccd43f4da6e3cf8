#include "store_document.h"

#include <vector>

#include <glib.h>

namespace lirrow {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

size_t skip_space(std::string_view text, size_t pos) {
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\n' || text[pos] == '\r' || text[pos] == '\t')) ++pos;
  return pos;
}

// The escape after the backslash at `pos`. Every \u escape is taken, a
// surrogate that is not half of a pair too: JSON.parse takes it.
bool read_escape(std::string_view text, size_t& pos) {
  if (pos + 1 >= text.size()) return false;
  char kind = text[pos + 1];
  if (std::string_view("\"\\/bfnrt").find(kind) != std::string_view::npos) {
    pos += 2;
    return true;
  }
  if (kind != 'u' || pos + 6 > text.size()) return false;
  for (size_t i = pos + 2; i < pos + 6; ++i) {
    if (!g_ascii_isxdigit(text[i])) return false;
  }
  pos += 6;
  return true;
}

// A string starting at the quote at `pos`. Bytes of 0x80 and above pass as
// they are: the caller checks UTF-8 on the whole text.
bool read_string(std::string_view text, size_t& pos) {
  if (pos >= text.size() || text[pos] != '"') return false;
  ++pos;
  while (pos < text.size()) {
    auto c = static_cast<unsigned char>(text[pos]);
    if (c == '"') {
      ++pos;
      return true;
    }
    if (c < 0x20) return false;
    if (c != '\\') {
      ++pos;
    } else if (!read_escape(text, pos)) {
      return false;
    }
  }
  return false;
}

bool read_digits(std::string_view text, size_t& pos) {
  size_t start = pos;
  while (pos < text.size() && is_digit(text[pos])) ++pos;
  return pos > start;
}

// A number in JSON's grammar: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool read_number(std::string_view text, size_t& pos) {
  if (pos < text.size() && text[pos] == '-') ++pos;
  if (pos < text.size() && text[pos] == '0') {
    ++pos;
  } else if (!read_digits(text, pos)) {
    return false;
  }
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    if (!read_digits(text, pos)) return false;
  }
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    if (!read_digits(text, pos)) return false;
  }
  return true;
}

// One of the words true, false and null.
bool read_literal(std::string_view text, size_t& pos) {
  for (std::string_view word : {"true", "false", "null"}) {
    if (text.substr(pos, word.size()) == word) {
      pos += word.size();
      return true;
    }
  }
  return false;
}

enum class Expect { KeyOrClose, Key, ValueOrClose, Value, CommaOrClose };

// Reads a scalar value (string, number, true, false, null) at `pos`.
bool read_scalar(std::string_view text, size_t& pos) {
  char c = text[pos];
  if (c == '"') return read_string(text, pos);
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
        if (!read_string(text, pos)) return false;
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
