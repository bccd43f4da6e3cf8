/*
 * Decides whether an address may go to the system's handler, and in what form. GLib parses it for
 * scheme and host, and an address that doesn't parse is refused. Web and support addresses come
 * back unchanged, while a mail link is split, decoded, filtered and rebuilt from its raw text. The
 * yes-or-no check runs the same path, so the two answers agree.
 */
#include "url_scope.h"

#include <array>

#include <glib.h>

namespace lirrow {
namespace {

struct ParsedUrl {
  std::string scheme;
  std::string host;
};

// The scheme comes out in lower case for direct comparison; the host keeps its case and is empty
// where the address has none, as in a mail link.
bool parse(std::string_view text, ParsedUrl& out) {
  std::string owned(text);
  GUri* uri = g_uri_parse(owned.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!uri) return false;
  gchar* scheme = g_ascii_strdown(g_uri_get_scheme(uri), -1);
  out.scheme = scheme;
  g_free(scheme);
  out.host = g_uri_get_host(uri) ? g_uri_get_host(uri) : "";
  g_uri_unref(uri);
  return true;
}

constexpr std::array<std::string_view, 5> kMailFields = {"to", "cc", "bcc", "subject", "body"};
// Left as they are in what a mail link keeps: address punctuation only.
constexpr const char* kMailPlainCharacters = "@,";

// The percent-decoded text, or nothing when it holds a NUL or a broken escape.
std::optional<std::string> decoded(std::string_view text) {
  std::string owned(text);
  gchar* plain = g_uri_unescape_string(owned.c_str(), nullptr);
  if (!plain) return std::nullopt;
  std::string result = plain;
  g_free(plain);
  return result;
}

std::string escaped(const std::string& text) {
  gchar* escaped = g_uri_escape_string(text.c_str(), kMailPlainCharacters, FALSE);
  std::string result = escaped;
  g_free(escaped);
  return result;
}

// `mailto:` + recipients + `?field=value&…` (RFC 6068); field names in any case.
std::optional<std::string> filtered_mail_link(std::string_view url) {
  std::string_view rest = url.substr(url.find(':') + 1);
  rest = rest.substr(0, rest.find('#'));  // a mail link has no fragment
  size_t question = rest.find('?');
  auto recipients = decoded(rest.substr(0, question));
  if (!recipients) return std::nullopt;
  std::string result = "mailto:" + escaped(*recipients);
  if (question == std::string_view::npos) return result;

  // Turns to & only once a field is kept, so ?attach=f&Subject=Hi gives ?subject=Hi, and a link
  // whose fields are all dropped has no ? at all.
  char separator = '?';
  std::string_view query = rest.substr(question + 1);
  while (!query.empty()) {
    size_t amp = query.find('&');
    std::string_view field = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    size_t equals = field.find('=');
    if (equals == std::string_view::npos) continue;
    auto name = decoded(field.substr(0, equals));
    auto value = decoded(field.substr(equals + 1));
    // An undecodable field is dropped alone, whereas undecodable recipients refuse the whole link.
    if (!name || !value) continue;
    gchar* lower = g_ascii_strdown(name->c_str(), -1);
    std::string key = lower;
    g_free(lower);
    bool kept = false;
    for (auto allowed : kMailFields) kept = kept || key == allowed;
    if (!kept) continue;
    // A body of 1%262 was decoded to 1&2 and goes out as 1%262 again, so its & can't start a new
    // field.
    result += separator + key + "=" + escaped(*value);
    separator = '&';
  }
  return result;
}

}  // namespace

std::optional<std::string> url_for_default_handler(std::string_view url) {
  // The system would read the address only up to a NUL, this filter all of it.
  if (url.find('\0') != std::string_view::npos) return std::nullopt;
  ParsedUrl parsed;
  if (!parse(url, parsed)) return std::nullopt;
  if (parsed.scheme == "mailto") return filtered_mail_link(url);
  bool web = (parsed.scheme == "http" || parsed.scheme == "https") && !parsed.host.empty();
  ParsedUrl support;
  // Any path on the support host passes. Case is ignored because parse leaves the host as written.
  bool support_page = parse(kSupportUrl, support) && parsed.scheme == support.scheme &&
                      g_ascii_strcasecmp(parsed.host.c_str(), support.host.c_str()) == 0;
  if (web || support_page) return std::string(url);
  return std::nullopt;
}

bool url_in_open_scope(std::string_view url) { return url_for_default_handler(url).has_value(); }

}  // namespace lirrow
