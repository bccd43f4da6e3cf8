// The GTK and WebKit shell around the core: one application, one window, one web view.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "command_table.h"
#include "file_grants.h"
#include "launch_pdf.h"
#include "private_folders.h"
#include "store_file.h"
#include "view_picture.h"

namespace lirrow {

inline constexpr const char* kAppName = "lirrow";
inline constexpr const char* kAppVersion = LIRROW_VERSION;  // the CMake project's version
inline constexpr const char* kWindowTitle = "Lirrow";
inline constexpr const char* kScheme = "lirrow";
// The page's origin; every command and file request must come from it.
inline constexpr const char* kPageOrigin = "lirrow://app";
inline constexpr const char* kIndexUrl = "lirrow://app/index.html";
// The interface loaded again after its web process ended; it says so to the user.
inline constexpr const char* kRecoveredIndexUrl = "lirrow://app/index.html?recovered";
// The same, after the host ended a web process that stopped answering: the
// interface opens the document it showed again, at its page.
inline constexpr const char* kUnresponsiveIndexUrl = "lirrow://app/index.html?recovered=unresponsive";
inline constexpr const char* kResourceRoot = "/com/quenby/app";

struct ShellOptions {
  bool automation = false;  // lets WebKitWebDriver drive the window (tests)
  bool devtools = false;    // web inspector and the context menu
};

// The page's last word on the view on screen (`view_at_rest`).
struct ViewAtRest {
  bool allowed = false;  // at rest, nothing transient over it, not a protected document
  std::string document_path;
  std::string document_version;
};

// The picture of the last view (view_picture.cpp).
struct ShownPicture {
  std::optional<ViewPicture> loaded;   // kept by the last run, fitting this launch
  GtkWidget* widget = nullptr;         // over the web view while it shows
  cairo_surface_t* surface = nullptr;  // of `loaded`'s pixels, once shown in a frame
  guint bound_timer = 0;
  ViewAtRest at_rest;
  std::optional<ViewPicture> taken;  // at close, to be kept
};

struct Shell {
  ShellOptions options;
  GtkApplication* app = nullptr;
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  CommandTable commands;
  LaunchPdf launch_pdf;
  // The files the user handed the program: the only ones the page may read.
  FileGrants grants;
  std::unique_ptr<StoreFile> store;
  ProgramFolders folders;  // set at startup, before the window
  // Known before the toolkit started: GL is software (settle_gl_before_toolkit).
  bool software_gl = false;
  bool fullscreen = false;
  bool closing = false;
  // Told to end by a signal: the program quits once the window is gone.
  bool ending = false;
  // Set while the web process that stopped answering is being ended.
  bool ending_unresponsive = false;
  guint unresponsive_timer = 0;
  // When (g_get_monotonic_time) the last web process that stopped answering was ended.
  gint64 last_unresponsive_end = 0;
  // File-URL streams that WebKit is still reading.
  int file_streams = 0;
  ShownPicture picture;
};

// What a worker hands back to be done on the main loop.
using MainLoopStep = std::function<void()>;

// Runs `work` on a worker thread of the lane (not the main loop), then the step
// it gives back on the main loop.
void run_off_loop(Lane lane, std::function<MainLoopStep()> work);

// When the program ends, after its main loop: the lanes' work not yet started
// is dropped (the store's writes are still done), work that asks
// off_loop_ending() stops early, and this waits up to `bound` for the rest.
// False when some work still runs then: the shell's objects must stay.
bool end_off_loop_work(std::chrono::milliseconds bound);
// Whether the program is ending; long work on a lane stops early when it is.
bool off_loop_ending();

// Sends an event to the page's listeners; a page that does not listen misses it.
void emit_event(Shell& shell, const std::string& event, const Json& payload);

// Creates window `main` with its web view showing the interface.
void create_main_window(Shell& shell);

// Ends the page's web process and destroys the window, without asking the page.
void close_main_window_now(Shell& shell);

// The last run's picture of the view, when it fits the launch document
// (before the window is made).
void load_view_picture(Shell& shell, const std::string& launch_path_text);
// The window's child: the web view, under the loaded picture if there is one.
GtkWidget* view_with_picture(Shell& shell);
// The picture goes: the live view shows.
void remove_view_picture(Shell& shell);
// The window's state changed: the picture is judged again, and a picture
// of another state no longer shows.
void picture_view_changed(Shell& shell);
// Draws the view as the window shows it, when the page's last word allowed it.
void take_view_picture(Shell& shell);
// Keeps the picture taken, once the store's writes are done, then runs `then`
// on the main loop; false (and `then` not run) when none was taken.
bool keep_view_picture(Shell& shell, std::function<void()> then);
// `view_at_rest` and `view_live`.
void register_view_picture(Shell& shell);

// Serves the interface's assets, its commands and the PDF files it reads (scheme_routes.cpp).
void register_uri_scheme(Shell& shell, WebKitWebContext* context);

// Window, display, dialog and URL operations offered to the page.
void register_shell_commands(Shell& shell);

// The country lookup for the interface's first guess of its language.
void register_country_trace(Shell& shell);

// `watch_pdf`: the page hears of changes to its document's file (`pdf-changed`).
void register_file_watch(Shell& shell);
// `print_document`: the system's print dialog, then the document's pages to the printer.
void register_print_dialog(Shell& shell);

// `speech_voices`, `speech_say`, `speech_stop`: reading aloud through the
// speech service; its reports come as the page event `speech`.
void register_speech(Shell& shell);
// Closes the speech service's connection, whose thread reports to the shell;
// the speech lane has ended (end_off_loop_work).
void end_speech();

// Text recognition of scanned pages and its cache (recognition.cpp); `shell.folders` is set.
void register_recognition(Shell& shell);
// With LIRROW_MAIN_LOOP_PROBE set: the command `main_loop_stall` (benchmarks).
void register_main_loop_probe(Shell& shell);
inline constexpr const char* kMainLoopStallCommand = "main_loop_stall";

// Every command above and the host's own (host_commands.h); `shell.store` is set.
void register_all_commands(Shell& shell);
// The registered commands the interface does not call: those kept for other
// callers (kCommandsForOtherCallers) and the benchmarks' probe.
std::vector<std::string> commands_beside_the_interface();

// Reports native file drags over the web view as page events instead of letting
// the web view navigate to the dropped file.
void connect_drag_and_drop(Shell& shell);

// Whether the display's GL is a software rasteriser (no GPU).
bool display_gl_is_software(GdkScreen* screen);
// Before GTK starts: true when the machine has no GPU device, so that GL can
// only be a software rasteriser; then neither GTK nor WebKit's check for
// DMA-BUF rendering loads GL in this process (environment variables, set
// with set_own_variable).
bool settle_gl_before_toolkit();

// Sets an environment variable for the program and the web processes it
// starts; give_user_environment gives a program started for the user the
// value the user had (or none) instead.
void set_own_variable(const char* name, const std::string& value);
void give_user_environment(GAppLaunchContext* context);

// Hands a URL to the system's default handler when it lies in the open scope.
bool open_in_default_handler(const std::string& url, std::string* error);
// The umask the program was started with (main makes its own 077): the
// programs it starts for links get it back.
void keep_user_umask(mode_t mask);
// That umask, for files the program makes for the user to keep (a print to a file).
mode_t user_umask();

}  // namespace lirrow
