#include "launch_args.h"

#include <unistd.h>

#include <cstring>

#include <glib.h>

#include "fs_util.h"
#include "path_text.h"

namespace lirrow {
namespace {

std::string_view trim_space(std::string_view s) {
  auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view trim_quotes(std::string_view s) {
  while (!s.empty() && s.front() == '"') s.remove_prefix(1);
  while (!s.empty() && s.back() == '"') s.remove_suffix(1);
  return s;
}

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Whether the text parses as an absolute URL; its lower-cased scheme if so.
// Escapes stay encoded: a file URL may name bytes that are not UTF-8.
std::optional<std::string> url_scheme(const std::string& text) {
  GUri* uri = g_uri_parse(text.c_str(), G_URI_FLAGS_ENCODED, nullptr);
  if (!uri) return std::nullopt;
  std::string scheme = g_uri_get_scheme(uri);
  g_uri_unref(uri);
  for (char& c : scheme) c = g_ascii_tolower(c);
  return scheme;
}

bool is_windows_style(const std::string& text) {
  bool share_path = text.size() >= 2 && text[0] == '\\' && text[1] == '\\';
  bool drive_path = text.size() >= 2 && text[1] == ':' && is_ascii_letter(text[0]);
  return share_path || drive_path;
}

bool has_pdf_extension(const std::string& path) {
  std::string_view name = path;
  if (auto slash = name.find_last_of('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
  auto dot = name.find_last_of('.');
  // A leading dot starts a hidden name, not an extension.
  if (dot == std::string_view::npos || dot == 0) return false;
  std::string_view ext = name.substr(dot + 1);
  return ext.size() == 3 && g_ascii_strncasecmp(ext.data(), "pdf", 3) == 0;
}

bool starts_with_pdf_signature(const FoundFile& found) {
  FileHandle file = found.open_for_reading();
  if (!file) return false;
  char head[5];
  size_t filled = 0;
  while (filled < sizeof head) {
    ssize_t n = read(file.get(), head + filled, sizeof head - filled);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    filled += static_cast<size_t>(n);
  }
  return std::memcmp(head, "%PDF-", 5) == 0;
}

// The options, in the order --help lists them.
struct OptionEntry {
  const char* name;
  bool LaunchOptions::*flag;
  const char* help;
};
constexpr OptionEntry kOptions[] = {
    {"--help", &LaunchOptions::help, "show this help and exit"},
    {"--version", &LaunchOptions::version, "show the version and exit"},
    {"--devtools", &LaunchOptions::devtools, "enable the web inspector and the page's context menu"},
    {"--automation", &LaunchOptions::automation, "let WebKitWebDriver drive the window (tests)"},
};

bool looks_like_option(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

}  // namespace

LaunchOptions read_launch_options(const std::vector<std::string>& args) {
  LaunchOptions options;
  bool options_ended = false;
  for (const auto& arg : args) {
    if (options_ended) {
      options.documents.push_back(arg[0] == '-' ? "./" + arg : arg);
    } else if (arg == "--") {
      options_ended = true;
    } else if (!looks_like_option(arg)) {
      options.documents.push_back(arg);
    } else {
      const OptionEntry* entry = nullptr;
      for (const auto& option : kOptions) {
        if (arg == option.name) entry = &option;
      }
      if (entry) options.*(entry->flag) = true;
      else options.ignored.push_back(arg);
    }
  }
  return options;
}

std::string launch_usage(std::string_view program) {
  std::string text = "Usage: " + std::string(program) + " [OPTION...] [--] [FILE.pdf]\n" +
                     "Opens FILE (a path or a file:// URL) in the running reader's window, or starts the reader.\n\n"
                     "Options:\n";
  auto line = [&text](std::string_view name, std::string_view help) {
    text += "  " + std::string(name) + std::string(16 - name.size(), ' ') + std::string(help) + "\n";
  };
  for (const auto& option : kOptions) line(option.name, option.help);
  line("--", "end of the options: later arguments are files, even when they start with '-'");
  text += "\nWhen no language was chosen and the desktop's languages do not settle it (as on a first start),\n"
          "the reader asks a third-party web service (by default Cloudflare's trace) for this network's\n"
          "country to guess the language. LIRROW_NO_COUNTRY_LOOKUP=1 turns that off.\n";
  return text;
}

std::optional<std::string> arg_to_path(std::string_view arg) {
  std::string text(trim_space(trim_quotes(trim_space(arg))));
  if (text.empty() || text[0] == '-') return std::nullopt;

  if (text.size() >= 5 && text.compare(0, 5, "file:") == 0 && url_scheme(text)) {
    return file_url_to_path(text);
  }
  if (is_windows_style(text)) return text;

  if (url_scheme(text) == std::optional<std::string>("file")) return file_url_to_path(text);
  return text;
}

bool is_pdf_file(const FoundFile& file, const std::string& path) {
  return file.is_regular() && (has_pdf_extension(path) || starts_with_pdf_signature(file));
}

bool is_pdf_file(const std::string& path) { return is_pdf_file(FoundFile::at(path), path); }

std::vector<std::string> accepted_pdf_paths(const std::vector<std::string>& args, const std::string& base_dir) {
  std::vector<std::string> accepted;
  for (const auto& arg : args) {
    auto path = arg_to_path(arg);
    if (!path) continue;
    // Drive and share paths keep their text; every other path becomes absolute and
    // clean, so it still names the same file when handed on or stored.
    if (!is_windows_style(*path)) {
      gchar* absolute = g_canonicalize_filename(path->c_str(), base_dir.empty() ? nullptr : base_dir.c_str());
      *path = absolute;
      g_free(absolute);
    }
    if (is_pdf_file(*path)) accepted.push_back(*path);
  }
  return accepted;
}

}  // namespace lirrow
