#include "launch_args.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstring>

#include <gio/gio.h>
#include <glib.h>

#include "fs_util.h"

namespace lirrow {
namespace {

// Whether the text starts as a URI does: a letter, then letters, digits, "+",
// "-" or ".", then ":". A relative file name may look the same ("a:b.pdf").
bool looks_like_uri(const std::string& text) {
  if (text.empty() || !g_ascii_isalpha(text[0])) return false;
  size_t i = 1;
  while (i < text.size() && (g_ascii_isalnum(text[i]) || text[i] == '+' || text[i] == '-' || text[i] == '.')) ++i;
  return i < text.size() && text[i] == ':';
}

// A URI with a host other than this machine (file://server/share/a.pdf): GIO
// would take its path as a local one.
bool names_another_host(const std::string& text) {
  GUri* uri = g_uri_parse(text.c_str(), G_URI_FLAGS_ENCODED, nullptr);
  if (!uri) return false;
  const char* host = g_uri_get_host(uri);
  bool other = host && *host && g_ascii_strcasecmp(host, "localhost") != 0;
  g_uri_unref(uri);
  return other;
}

// The path with its folder resolved as the system resolves it (links
// followed before ".."), its own name kept: "link/../doc.pdf" is doc.pdf in
// the folder that holds the link's target. Unchanged when the folder cannot be
// resolved (the file test then fails).
std::string resolve_folder(const std::string& path) {
  gchar* folder = g_path_get_dirname(path.c_str());
  gchar* name = g_path_get_basename(path.c_str());
  char* real = realpath(folder, nullptr);
  std::string result = real ? std::string(real) + (std::strcmp(real, "/") == 0 ? "" : "/") + name : path;
  free(real);
  g_free(folder);
  g_free(name);
  return result;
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
  text +=
      "\nWhen no language was chosen and the desktop's languages do not settle it (as on a first start),\n"
      "the reader asks a third-party web service (by default Cloudflare's trace) for this network's\n"
      "country to guess the language. LIRROW_NO_COUNTRY_LOOKUP=1 turns that off.\n";
  return text;
}

std::optional<std::string> arg_to_path(std::string_view arg, const std::string& base_dir) {
  std::string text(arg);
  if (text.empty() || text[0] == '-' || text.find('\0') != std::string::npos) return std::nullopt;
  std::string cwd = base_dir;
  if (cwd.empty()) {
    gchar* current = g_get_current_dir();
    cwd = current;
    g_free(current);
  }
  std::string as_path = text[0] == '/' ? text : cwd + "/" + text;
  // A name that looks like a URI but names a file here is that file.
  if (!looks_like_uri(text) || path_exists(as_path)) return resolve_folder(as_path);

  if (names_another_host(text)) return std::nullopt;
  GFile* file = g_file_new_for_commandline_arg_and_cwd(text.c_str(), cwd.c_str());
  gchar* local = g_file_get_path(file);
  g_object_unref(file);
  if (!local) return std::nullopt;  // a scheme of no local file
  std::string path = local;
  g_free(local);
  return path;
}

bool is_pdf_file(const FoundFile& file, const std::string& path) {
  return file.is_regular() && (has_pdf_extension(path) || starts_with_pdf_signature(file));
}

bool is_pdf_file(const std::string& path) { return is_pdf_file(FoundFile::at(path), path); }

std::vector<std::string> accepted_pdf_paths(const std::vector<std::string>& args, const std::string& base_dir) {
  std::vector<std::string> accepted;
  for (const auto& arg : args) {
    auto path = arg_to_path(arg, base_dir);
    if (path && is_pdf_file(*path)) accepted.push_back(*path);
  }
  return accepted;
}

std::optional<std::string> launch_document(const std::vector<std::string>& args, const std::string& base_dir) {
  auto accepted = accepted_pdf_paths(args, base_dir);
  if (!accepted.empty()) return accepted.front();
  for (const auto& arg : args) {
    auto path = arg_to_path(arg, base_dir);
    if (path && !path_exists(*path)) return path;
  }
  return std::nullopt;
}

}  // namespace lirrow
