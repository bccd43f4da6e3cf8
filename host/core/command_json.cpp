/*
 * Reads command arguments and writes replies, with a quick path in front of nlohmann-json on both
 * sides. A request body is first tried as a flat object; at the first departure from that shape
 * the attempt is dropped and the library parses the same body from its start. The quick path may
 * therefore give up freely, but must not accept a body that the library would read differently. A
 * reply that is one valid UTF-8 string is quoted here, and other values go through the library's
 * dump.
 */
#include "command_json.h"

#include <optional>

#include <glib.h>

#include "json_scan.h"

namespace lirrow {
namespace {

using namespace json_scan;

// One member value that is no object or list.
bool read_scalar(std::string_view body, size_t& pos, Json& value) {
  // `pos` must lie inside `body`, as its byte is read without a test; parse_flat_object checks
  // that before it calls.
  size_t start = pos;
  if (body[pos] == '"') {
    std::string text;
    if (!read_string(body, pos, &text, LoneSurrogates::Refuse)) return false;
    value = std::move(text);
    return true;
  }
  // The scanners only find where the token ends: for `-12,` they stop at the comma, and the
  // library gets `-12`.
  bool number = body[pos] == '-' || (body[pos] >= '0' && body[pos] <= '9');
  if (!(number ? read_number(body, pos) : read_literal(body, pos))) return false;
  // A short token: nlohmann-json types it (unsigned, integer, float, boolean,
  // null) and refuses what it refuses (a number out of range).
  value = Json::parse(body.substr(start, pos - start), nullptr, false);
  return !value.is_discarded();
}

// {"name": scalar, ...} and nothing else; nothing for any other body, which
// nlohmann-json then reads (and judges).
std::optional<Json> parse_flat_object(std::string_view body) {
  // Checked once for the whole body, because read_string passes bytes of 0x80 and above through
  // untested.
  if (!g_utf8_validate(body.data(), static_cast<gssize>(body.size()), nullptr)) return std::nullopt;
  size_t pos = skip_space(body, 0);
  if (pos >= body.size() || body[pos] != '{') return std::nullopt;
  Json args = Json::object();
  pos = skip_space(body, pos + 1);
  // The loop below demands a name, so `{}` is settled here. Only white space may follow the
  // closing brace.
  if (pos < body.size() && body[pos] == '}') return skip_space(body, pos + 1) == body.size() ? std::optional(args) : std::nullopt;
  for (;;) {
    std::string name;
    if (!read_string(body, pos, &name, LoneSurrogates::Refuse)) return std::nullopt;
    pos = skip_space(body, pos);
    if (pos >= body.size() || body[pos] != ':') return std::nullopt;
    pos = skip_space(body, pos + 1);
    // A repeated name writes to the same member, so the last value wins: {"a":1,"a":2} gives a =
    // 2.
    if (pos >= body.size() || !read_scalar(body, pos, args[name])) return std::nullopt;
    pos = skip_space(body, pos);
    if (pos >= body.size()) return std::nullopt;
    if (body[pos] == '}') return skip_space(body, pos + 1) == body.size() ? std::optional(args) : std::nullopt;
    if (body[pos] != ',') return std::nullopt;
    pos = skip_space(body, pos + 1);
  }
}

// A JSON string literal of valid UTF-8 text, escaped as nlohmann-json does.
std::string quote(std::string_view text) {
  static const char* const kHex = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + text.size() / 8 + 2);
  out.push_back('"');
  // Start of the text not yet copied. Plain bytes are appended a stretch at a time, when an escape
  // or the end is reached.
  size_t run = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.data() + run, i - run);
    run = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += "\\u00"; out.push_back(kHex[c >> 4]); out.push_back(kHex[c & 15]);
    }
  }
  out.append(text.data() + run, text.size() - run);
  out.push_back('"');
  return out;
}

}  // namespace

Json parse_command_args(std::string_view body) {
  if (auto flat = parse_flat_object(body)) return std::move(*flat);
  return Json::parse(body, nullptr, false);
}

std::string dump_reply(const Json& value) {
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return quote(text);
  }
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace lirrow
