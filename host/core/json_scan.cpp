/*
 * Scans single JSON tokens by byte position, without building a document. A reader that succeeds
 * moves the position past its token; one that fails may leave it midway, so a caller gives up or
 * starts over instead of going on from there. Strings are read as runs of plain bytes with escapes
 * decoded between them, and with no output given they are only checked. What may follow a token is
 * left to the caller.
 */
#include "json_scan.h"

#include <array>

#include <glib.h>

namespace lirrow::json_scan {
namespace {

constexpr gunichar kReplacement = 0xFFFD;

// The bytes that end a run of plain text inside a string: the closing quote,
// an escape, or a control character (which JSON does not allow there).
constexpr auto kEndsRun = [] {
  // Indexed by the byte as unsigned; a plain char may be negative for 0x80 and above.
  std::array<bool, 256> ends{};
  for (int c = 0; c < 0x20; ++c) ends[c] = true;
  ends['"'] = ends['\\'] = true;
  return ends;
}();

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_high_surrogate(unsigned code) { return code >= 0xD800 && code <= 0xDBFF; }
bool is_low_surrogate(unsigned code) { return code >= 0xDC00 && code <= 0xDFFF; }

void append_char(std::string* out, gunichar c) {
  if (!out) return;
  char utf8[6];
  out->append(utf8, static_cast<size_t>(g_unichar_to_utf8(c, utf8)));
}

// The four hex digits of a \u escape whose backslash is at `pos`.
bool read_u_escape(std::string_view text, size_t pos, unsigned& code) {
  // Six bytes are needed: the backslash, the `u` and four digits. `pos` is not moved, so
  // read_escape can look ahead for a second half without consuming it.
  if (pos + 6 > text.size() || text[pos] != '\\' || text[pos + 1] != 'u') return false;
  code = 0;
  for (size_t i = pos + 2; i < pos + 6; ++i) {
    int digit = g_ascii_xdigit_value(text[i]);
    if (digit < 0) return false;
    code = code * 16 + static_cast<unsigned>(digit);
  }
  return true;
}

char simple_escape(char c) {
  switch (c) {
    case '"': return '"';
    case '\\': return '\\';
    case '/': return '/';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
  }
  // 0 means no simple escape, `u` included. It cannot be mistaken for a result, as none of the
  // escapes above decodes to NUL.
  return 0;
}

// The escape whose backslash is at `pos`.
bool read_escape(std::string_view text, size_t& pos, std::string* out, LoneSurrogates lone) {
  if (pos + 1 >= text.size()) return false;
  if (char plain = simple_escape(text[pos + 1])) {
    if (out) out->push_back(plain);
    pos += 2;
    return true;
  }
  unsigned code;
  if (!read_u_escape(text, pos, code)) return false;
  pos += 6;
  unsigned low;
  if (is_high_surrogate(code) && read_u_escape(text, pos, low) && is_low_surrogate(low)) {
    pos += 6;
    append_char(out, 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00));
    return true;
  }
  // A high half without a low one after it, or a low half on its own. Only the first escape has
  // been consumed, so whatever follows is read in its own right.
  if (is_high_surrogate(code) || is_low_surrogate(code)) {
    if (lone == LoneSurrogates::Refuse) return false;
    code = kReplacement;
  }
  append_char(out, code);
  return true;
}

bool read_digits(std::string_view text, size_t& pos) {
  size_t start = pos;
  while (pos < text.size() && is_digit(text[pos])) ++pos;
  // At least one digit is required, which refuses "1." and "1e".
  return pos > start;
}

}  // namespace

size_t skip_space(std::string_view text, size_t pos) {
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\n' || text[pos] == '\r' || text[pos] == '\t')) ++pos;
  return pos;
}

bool read_string(std::string_view text, size_t& pos, std::string* out, LoneSurrogates lone) {
  if (pos >= text.size() || text[pos] != '"') return false;
  ++pos;
  for (;;) {
    size_t run = pos;
    while (pos < text.size() && !kEndsRun[static_cast<unsigned char>(text[pos])]) ++pos;
    if (out) out->append(text.data() + run, pos - run);
    if (pos >= text.size()) return false;
    if (text[pos] == '"') {
      ++pos;
      return true;
    }
    // What remains is a backslash or a control character, and only the backslash may go on.
    if (text[pos] != '\\' || !read_escape(text, pos, out, lone)) return false;
  }
}

bool read_number(std::string_view text, size_t& pos) {
  if (pos < text.size() && text[pos] == '-') ++pos;
  // A leading zero stands alone: for "012" the reader succeeds just past the 0, and the caller
  // then finds a 1 where a comma or brace should be.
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

bool read_literal(std::string_view text, size_t& pos) {
  for (std::string_view word : {"true", "false", "null"}) {
    // substr shortens the piece at the end of the text, so a cut-off "tru" does not match, but it
    // throws when `pos` is past the end.
    if (text.substr(pos, word.size()) == word) {
      pos += word.size();
      return true;
    }
  }
  return false;
}

}  // namespace lirrow::json_scan
