/*
 * Carries paths to the interface and back through GLib: UTF-8 validity picks the form going out, a
 * "file:" prefix picks the reading coming in.
 */
#include "path_text.h"

#include <glib.h>

namespace lirrow {
namespace {

bool starts_with_file_scheme(std::string_view text) {
  // The view need not end in NUL, so its size is checked before five bytes are compared.
  return text.size() >= 5 && g_ascii_strncasecmp(text.data(), "file:", 5) == 0;
}

std::string take_gstring(gchar* text) {
  std::string result = text;
  g_free(text);
  return result;
}

}  // namespace

std::string path_to_text(const std::string& path) {
  if (g_utf8_validate(path.data(), static_cast<gssize>(path.size()), nullptr)) return path;
  // An invalid byte survives as an escape: 0xE9 in a name becomes %E9 in the URL.
  if (gchar* url = g_filename_to_uri(path.c_str(), nullptr, nullptr)) return take_gstring(url);
  // Only an absolute path has a file URL; a relative one keeps a readable text.
  return take_gstring(g_utf8_make_valid(path.data(), static_cast<gssize>(path.size())));
}

std::optional<std::string> path_from_text(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  if (starts_with_file_scheme(text)) return file_url_to_path(std::string(text));
  return std::string(text);
}

std::optional<std::string> file_url_to_path(const std::string& url) {
  gchar* host = nullptr;
  gchar* path = g_filename_from_uri(url.c_str(), &host, nullptr);
  std::optional<std::string> result;
  // The path is copied here because both GLib strings are freed below, null or not.
  if (path && (!host || !*host || g_ascii_strcasecmp(host, "localhost") == 0)) result = path;
  g_free(host);
  g_free(path);
  return result;
}

}  // namespace lirrow
