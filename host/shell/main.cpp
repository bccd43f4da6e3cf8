// Entry: one instance per user session, keyed by the application identifier.
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include <glib-unix.h>

#include "launch_args.h"
#include "malloc_tunables.h"
#include "path_text.h"
#include "private_folders.h"
#include "shell.h"
#include "start_clock.h"

namespace lirrow {
namespace {

Shell* g_shell = nullptr;

// How long the end waits for work still running on a lane: a page being
// recognised stops within moments; starting the recognizer takes up to a second.
constexpr std::chrono::milliseconds kEndOfWorkBound{3000};

std::unique_ptr<StoreFile> open_store_or_exit() {
  auto path = resolve_store_path(g_get_user_data_dir());
  if (!path) {
    std::fputs("failed to resolve app data directory\n", stderr);
    std::exit(1);
  }
  return std::make_unique<StoreFile>(*path, legacy_store_path(std::getenv("APPDATA")));
}

// Made before the web view starts, so that WebKit finds them private and
// writes into them, never into a folder of its own making.
ProgramFolders private_folders_or_exit() {
  auto folders = program_folders(g_get_user_data_dir(), g_get_user_cache_dir());
  if (!folders) {
    std::fputs("failed to resolve app data directory\n", stderr);
    std::exit(1);
  }
  auto made = make_private_folders(*folders);
  if (!made.ok()) std::fprintf(stderr, "lirrow: the program's folders are not all private: %s\n", made.error().c_str());
  return *folders;
}

std::vector<std::string> arguments_of(GApplicationCommandLine* command_line) {
  int argc = 0;
  gchar** argv = g_application_command_line_get_arguments(command_line, &argc);
  std::vector<std::string> args(argv, argv + argc);
  g_strfreev(argv);
  return args;
}

// First run in this process: record the launch path (a missing file's too, for
// the interface to name it), then open the window.
void start_primary(Shell& shell, std::vector<std::string> args) {
  shell.store->migrate_legacy();
  shell.store->remove_stale_temporaries();
  args.erase(args.begin());  // the program's own path
  auto document = launch_document(args);
  if (document) {
    shell.grants.grant(*document);
    shell.launch_pdf.record(path_to_text(*document));
  }
  load_view_picture(shell, document ? path_to_text(*document) : "");
  create_main_window(shell);
}

// A later launch handed over its arguments: open its first PDF (or name its
// missing file) here, by event, or as the launch path while the page is still
// (re)loading.
void hand_over(Shell& shell, GApplicationCommandLine* command_line) {
  const gchar* cwd = g_application_command_line_get_cwd(command_line);
  auto args = arguments_of(command_line);
  if (!args.empty()) args.erase(args.begin());  // the other process's own path
  auto document = launch_document(args, cwd ? cwd : "");
  if (!document) return;
  shell.grants.grant(*document);
  std::string path = path_to_text(*document);
  if (!shell.launch_pdf.hold_until_page_ready(path)) emit_event(shell, "open-pdf", path);
  if (shell.window) {
    gtk_widget_show(GTK_WIDGET(shell.window));
    gtk_window_deiconify(shell.window);
    gtk_window_present(shell.window);
  }
}

int on_command_line(GApplication*, GApplicationCommandLine* command_line, gpointer) {
  Shell& shell = *g_shell;
  if (g_application_command_line_get_is_remote(command_line) || shell.window) {
    hand_over(shell, command_line);
  } else {
    start_primary(shell, arguments_of(command_line));
  }
  return 0;
}

// Options are settled here, before anything reaches the display or a running
// instance. Unknown ones are ignored, as other launchers' leftovers may be.
std::optional<int> exit_for_options(const LaunchOptions& launch) {
  for (const auto& option : launch.ignored) {
    std::fprintf(stderr, "%s: ignoring unknown option '%s' (see '%s --help')\n", kAppName, option.c_str(), kAppName);
  }
  if (launch.help) {
    std::fputs(launch_usage(kAppName).c_str(), stdout);
    return 0;
  }
  if (launch.version) {
    std::printf("%s %s\n", kAppName, kAppVersion);
    return 0;
  }
  return std::nullopt;
}

// Told to end (the session logs out, a terminal's Ctrl+C): the window and its
// web process go with the program, none left running on its own. A view at
// rest when the signal came is still at rest: its picture is kept first.
gboolean on_end_signal(gpointer) {
  g_shell->ending = true;
  take_view_picture(*g_shell);
  bool keeping = g_shell->picture.taken.has_value();
  close_main_window_now(*g_shell);
  if (!keeping) g_application_quit(G_APPLICATION(g_shell->app));
  return G_SOURCE_REMOVE;
}

}  // namespace
}  // namespace lirrow

int main(int argc, char** argv) {
  using namespace lirrow;
  // Whatever the program and its web processes write (the store, WebKit's
  // storage and caches) is the user's alone.
  keep_user_umask(umask(077));
  // Read by the web processes WebKit starts later, not by this one (malloc_tunables.h).
  set_own_variable("GLIBC_TUNABLES", with_tunables(g_getenv("GLIBC_TUNABLES"), web_malloc_tunables()));
  log_start_step("libraries loaded");
  LaunchOptions launch = read_launch_options({argv + 1, argv + argc});
  if (auto status = exit_for_options(launch)) return *status;

  // The window's class names the desktop entry, so that docks group the window
  // with its launcher (the class name follows in "startup", after GTK's own
  // initialisation has set it from this).
  g_set_prgname(kAppId);
  g_set_application_name(kWindowTitle);

  Shell shell;
  g_shell = &shell;
  shell.options = {launch.automation, launch.devtools};
  shell.software_gl = settle_gl_before_toolkit();
  shell.app = gtk_application_new(kAppId, G_APPLICATION_HANDLES_COMMAND_LINE);
  g_signal_connect(shell.app, "command-line", G_CALLBACK(on_command_line), nullptr);
  g_signal_connect(shell.app, "startup", G_CALLBACK(+[](GApplication*, gpointer) {
                     // Only the primary instance gets here; a second launch never
                     // touches the store.
                     log_start_step("toolkit and session bus ready");
                     gdk_set_program_class(kAppId);
                     g_shell->folders = private_folders_or_exit();
                     g_shell->store = open_store_or_exit();
                     register_all_commands(*g_shell);
                     for (int signal : {SIGTERM, SIGINT, SIGHUP}) g_unix_signal_add(signal, on_end_signal, nullptr);
                   }),
                   nullptr);

  // The running instance, this one or another, gets only the documents.
  std::vector<char*> documents_argv{argv[0]};
  for (auto& document : launch.documents) documents_argv.push_back(document.data());
  int status =
      g_application_run(G_APPLICATION(shell.app), static_cast<int>(documents_argv.size()), documents_argv.data());
  // The lanes' work reaches the shell's objects (the commands, the store):
  // those go only once it is through. Work that will not end in time (a
  // service that does not answer) is left to the process's end, with the
  // objects it uses untouched; the store is written whole or not at all.
  if (!end_off_loop_work(kEndOfWorkBound)) {
    std::fputs("lirrow: work still running at the end; ending without tidying up\n", stderr);
    // Only the program's own streams: a library's (the speech service's
    // socket) may be locked by a thread that waits on it.
    std::fflush(stdout);
    std::_Exit(status);
  }
  end_speech();
  g_object_unref(shell.app);
  return status;
}
