/*
 * Judges an address by its scheme and, for web addresses, its host; text that GLib cannot parse is
 * refused.
 */
#include "url_scope.h"

#include <string>

#include <glib.h>

namespace lirrow {
namespace {

struct ParsedUrl {
  std::string scheme;
  std::string host;
};

bool parse(std::string_view text, ParsedUrl& out) {
  std::string owned(text);
  GUri* uri = g_uri_parse(owned.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!uri) return false;
  gchar* scheme = g_ascii_strdown(g_uri_get_scheme(uri), -1);
  out.scheme = scheme;
  g_free(scheme);
  // A mailto or tel address has no host, so GLib gives null here, which std::string cannot take.
  out.host = g_uri_get_host(uri) ? g_uri_get_host(uri) : "";
  g_uri_unref(uri);
  return true;
}

}  // namespace

bool url_in_open_scope(std::string_view url) {
  ParsedUrl parsed;
  if (!parse(url, parsed)) return false;
  if (parsed.scheme == "mailto" || parsed.scheme == "tel") return true;
  if (parsed.scheme == "http" || parsed.scheme == "https") return !parsed.host.empty();
  ParsedUrl support;
  return parse(kSupportUrl, support) && parsed.scheme == support.scheme &&
         g_ascii_strcasecmp(parsed.host.c_str(), support.host.c_str()) == 0;
}

}  // namespace lirrow
