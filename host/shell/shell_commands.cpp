// Operations of the window, the displays, the open-file dialog and the URL opener,
// offered to the page as commands beside the host's own.
#include <sys/stat.h>

#include "export_file.h"
#include "path_text.h"
#include "shell.h"
#include "url_scope.h"

namespace lirrow {
namespace {

// Offers the page commands for the window, the displays, file dialogs and opening links, all
// registered in the shell's command table. Window and display commands answer at once from GTK's
// current state. The two dialog commands show a native dialog and return; the responder waits on
// the heap until the dialog's `response` handler answers it, then frees it and the dialog. Files
// picked for opening are granted before the page learns their paths, while an export is written by
// the host itself. Opening a link borrows the user's umask for the launch and restores the
// program's own afterwards.
Json point(int x, int y) { return {{"x", x}, {"y", y}}; }
Json extent(int width, int height) { return {{"width", width}, {"height", height}}; }

// Positions and sizes in physical pixels, as the page's window moves expect them.
Json describe_monitor(GdkMonitor* monitor) {
  // GDK reports geometry in logical pixels, so each coordinate and length is multiplied by the
  // scale: a 1920x1080 geometry at scale 2 is reported as 3840x2160.
  int scale = gdk_monitor_get_scale_factor(monitor);
  GdkRectangle geometry, work;
  gdk_monitor_get_geometry(monitor, &geometry);
  gdk_monitor_get_workarea(monitor, &work);
  // The model may be null, and a JSON string cannot be built from a null pointer, so the name
  // becomes JSON null then.
  const char* model = gdk_monitor_get_model(monitor);
  return {
      {"name", model ? Json(model) : Json(nullptr)},
      {"scaleFactor", scale},
      {"position", point(geometry.x * scale, geometry.y * scale)},
      {"size", extent(geometry.width * scale, geometry.height * scale)},
      {"workArea",
       {{"position", point(work.x * scale, work.y * scale)},
        {"size", extent(work.width * scale, work.height * scale)}}},
  };
}

// A display may have no monitor marked as primary; the one at index 0 stands in. With no monitor
// at all this is still null, which monitor_or_null turns into a JSON null.
GdkMonitor* primary_monitor(GdkDisplay* display) {
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  return monitor ? monitor : gdk_display_get_monitor(display, 0);
}

Json monitor_or_null(GdkMonitor* monitor) { return monitor ? describe_monitor(monitor) : Json(nullptr); }

// The shape of dialog_open's `filters`: [{name?, extensions?: [text]}].
ArgSpec dialog_filters_spec() {
  // Both dialog commands share this shape. Each `false` makes its member optional, so
  // add_dialog_filters has to supply a default for each one.
  return array_of("filters",
                  object_with("", {{"name", ArgType::Text, false}, array_of("extensions", {"", ArgType::Text}, false)}),
                  false);
}

void add_dialog_filters(GtkFileChooser* chooser, const Json& filters) {
  for (const auto& entry : filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, member_or<std::string>(entry, "name", "").c_str());
    for (const auto& ext : member_or(entry, "extensions", Json::array())) {
      // Patterns are case-sensitive; "pdf" also matches "PDF" and "Pdf".
      std::string pattern = "*.";
      // Each ASCII letter becomes a bracketed pair and other bytes are copied as they are: "pdf"
      // gives "*.[pP][dD][fF]" and "mp3" gives "*.[mM][pP]3". The ASCII functions keep the result
      // independent of the locale and leave UTF-8 bytes alone.
      for (char c : ext.get<std::string>()) {
        if (g_ascii_isalpha(c)) {
          pattern += '[';
          pattern += g_ascii_tolower(c);
          pattern += g_ascii_toupper(c);
          pattern += ']';
        } else {
          pattern += c;
        }
      }
      gtk_file_filter_add_pattern(filter, pattern.c_str());
    }
    // The chooser takes over the filter's floating reference, so it is not released here.
    gtk_file_chooser_add_filter(chooser, filter);
  }
}

// The chosen path, a list of paths when several may be chosen, or null on cancel.
void open_dialog(Shell& shell, const Json& args, Responder respond) {
  bool directory = member_or(args, "directory", false);
  bool multiple = member_or(args, "multiple", false);
  // A native chooser is not owned by its parent window: this reference keeps it alive after the
  // function returns, until the response handler drops it.
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      member_or<std::string>(args, "title", "").c_str(), shell.window,
      directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_select_multiple(chooser, multiple);
  add_dialog_filters(chooser, member_or(args, "filters", Json::array()));

  // The answer comes after this function has returned, so the responder moves to the heap. The
  // handler calls it once, on acceptance or cancel alike, and deletes it.
  auto* pending = new Responder(std::move(respond));
  // The signal carries one user pointer, taken by the responder, so the other values travel on the
  // dialog. `grants` is a plain pointer into the shell, which must outlive the dialog.
  g_object_set_data(G_OBJECT(dialog), "multiple", GINT_TO_POINTER(multiple));
  g_object_set_data(G_OBJECT(dialog), "grants", &shell.grants);
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkNativeDialog* native, int response, gpointer data) {
                     auto* respond = static_cast<Responder*>(data);
                     Json result = nullptr;
                     if (response == GTK_RESPONSE_ACCEPT) {
                       bool many = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(native), "multiple"));
                       GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(native));
                       auto* grants = static_cast<FileGrants*>(g_object_get_data(G_OBJECT(native), "grants"));
                       Json paths = Json::array();
                       for (GSList* f = files; f; f = f->next) {
                         // Granted before the reply is sent, so the page can read the file as soon
                         // as it has the path. The grant takes the raw file name; the page gets
                         // its text form.
                         grants->grant(static_cast<char*>(f->data));
                         paths.push_back(path_to_text(static_cast<char*>(f->data)));
                       }
                       // The list and each name in it belong to the caller, so both are freed.
                       g_slist_free_full(files, g_free);
                       // The form follows what was asked, not how many were picked: with
                       // `multiple`, one chosen file still comes back as a list of one. A cancel
                       // leaves null in both cases.
                       if (many) result = paths;
                       else if (!paths.empty()) result = paths.front();
                     }
                     (*respond)(Reply::json(result));
                     delete respond;
                     g_object_unref(native);
                   }),
                   pending);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace

namespace {
// Holds until keep_user_umask replaces it.
mode_t kept_user_umask = 022;
// What a save dialog for an export carries until the reader answers it.
struct PendingExport {
  Responder respond;
  std::string bytes;
  std::string source;  // the document the export was made from, never written
};

// Asks where to save an export, then writes its bytes there and only there:
// {path} once written, null when the reader cancelled, a failure naming what
// refused the file.
void save_export(Shell& shell, const Json& args, std::string body, Responder respond) {
  // Decoded before any dialog appears, so a body that cannot be decoded fails without asking the
  // user for a place first.
  auto bytes = export_bytes(body, member_or<std::string>(args, "encoding", "text"));
  if (!bytes.ok()) {
    respond(Reply::failure(bytes.error()));
    return;
  }
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      member_or<std::string>(args, "title", "").c_str(), shell.window, GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  gtk_file_chooser_set_current_name(chooser, member_or<std::string>(args, "name", "").c_str());
  std::string source = path_from_text(member_or<std::string>(args, "source", "")).value_or("");
  // The dialog opens in the folder of the source document. Without a source the chooser picks its
  // own starting folder.
  if (!source.empty()) {
    gchar* folder = g_path_get_dirname(source.c_str());
    gtk_file_chooser_set_current_folder(chooser, folder);
    g_free(folder);
  }
  add_dialog_filters(chooser, member_or(args, "filters", Json::array()));
  auto* pending = new PendingExport{std::move(respond), std::move(bytes.value()), std::move(source)};
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkNativeDialog* native, int response, gpointer data) {
                     auto* pending = static_cast<PendingExport*>(data);
                     Reply reply = Reply::json(nullptr);
                     // Stays null on cancel, and the reply then keeps its initial JSON null.
                     gchar* chosen = response == GTK_RESPONSE_ACCEPT
                                         ? gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(native))
                                         : nullptr;
                     if (chosen) {
                       std::string path = chosen;
                       g_free(chosen);
                       // Checked before write_export, so choosing the source document ends in a
                       // failure with nothing written to it.
                       if (!pending->source.empty() && same_file(path, pending->source)) {
                         reply = Reply::failure("the document itself is never written: " + path_to_text(path));
                       } else if (auto error = write_export(path, pending->bytes, 0666 & ~user_umask())) {
                         reply = Reply::failure(error->message);
                       } else {
                         reply = Reply::json({{"path", path_to_text(path)}});
                       }
                     }
                     pending->respond(std::move(reply));
                     delete pending;
                     g_object_unref(native);
                   }),
                   pending);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}
}  // namespace

void keep_user_umask(mode_t mask) { kept_user_umask = mask; }
mode_t user_umask() { return kept_user_umask; }

// Launches the form returned by url_for_default_handler, not the text passed in. On false, `error`
// holds the reason if the caller gave one.
bool open_in_default_handler(const std::string& url, std::string* error) {
  auto handed = url_for_default_handler(url);
  if (!handed) {
    if (error) *error = "permission denied: url not in scope: " + url;
    return false;
  }
  // The browser or mail program started here lives on after the reader and
  // writes the user's files: it gets the user's umask, not the program's. The
  // mask is the process's; meanwhile the only file created in it is the
  // store's, whose mode is given in full.
  mode_t own = umask(kept_user_umask);
  GError* launch_error = nullptr;
  GdkDisplay* display = gdk_display_get_default();
  // Without a display the context is null, which the launch call accepts; the user's environment
  // is then not applied.
  GAppLaunchContext* context = display ? G_APP_LAUNCH_CONTEXT(gdk_display_get_app_launch_context(display)) : nullptr;
  if (context) give_user_environment(context);
  bool launched = g_app_info_launch_default_for_uri(handed->c_str(), context, &launch_error);
  if (context) g_object_unref(context);
  // Restored before the result is looked at, so success and failure both leave the program's own
  // umask in place.
  umask(own);
  if (!launched) {
    // GLib sets the error when the launch fails; its message is copied out before it is freed.
    if (error) *error = launch_error->message;
    g_error_free(launch_error);
    return false;
  }
  return true;
}

void register_shell_commands(Shell& shell) {
  CommandTable& table = shell.commands;
  // The handlers keep this plain pointer, so the shell must stay at its address for as long as
  // commands can run.
  Shell* s = &shell;
  auto ok = [] { return Reply::json(nullptr); };

  table.add({"dialog_open",
             {{"title", ArgType::Text, false},
              dialog_filters_spec(),
              {"multiple", ArgType::Bool, false},
              {"directory", ArgType::Bool, false}},
             [s](const Json& a, std::string, Responder respond) { open_dialog(*s, a, std::move(respond)); }});

  // The export's content arrives as the command's text, apart from the JSON arguments. The lane is
  // the main loop because the handler makes GTK calls.
  table.add({"export_save",
             {{"title", ArgType::Text, false},
              {"name", ArgType::Text, false},
              {"encoding", ArgType::Text, false},
              {"source", ArgType::Text, false},
              dialog_filters_spec()},
             [s](const Json& a, std::string text, Responder respond) {
               save_export(*s, a, std::move(text), std::move(respond));
             },
             Lane::MainLoop,
             TakesText::Yes});

  // This and the maximize commands only ask the window manager for the change. The reply does not
  // mean that it has happened, so a state query right after may still give the old value.
  table.add_sync("window_set_fullscreen", {{"fullscreen", ArgType::Bool}}, [s, ok](const Json& a) {
    if (a["fullscreen"].get<bool>()) gtk_window_fullscreen(s->window);
    else gtk_window_unfullscreen(s->window);
    return ok();
  });
  // Answers from the shell's own flag, which the command above does not set.
  table.add_sync("window_is_fullscreen", {}, [s](const Json&) { return Reply::json(s->fullscreen); });
  table.add_sync("window_is_maximized", {},
                 [s](const Json&) { return Reply::json(static_cast<bool>(gtk_window_is_maximized(s->window))); });
  table.add_sync("window_maximize", {}, [s, ok](const Json&) {
    gtk_window_maximize(s->window);
    return ok();
  });
  table.add_sync("window_unmaximize", {}, [s, ok](const Json&) {
    gtk_window_unmaximize(s->window);
    return ok();
  });
  // The reverse of describe_monitor: the page sends physical pixels and GTK wants logical ones. At
  // scale 2, x 2880 becomes 1440; the integer division drops any remainder, so 101 becomes 50.
  table.add_sync("window_move", {{"x", ArgType::Int64}, {"y", ArgType::Int64}}, [s, ok](const Json& a) {
    int scale = gtk_widget_get_scale_factor(GTK_WIDGET(s->window));
    gtk_window_move(s->window, a["x"].get<int>() / scale, a["y"].get<int>() / scale);
    return ok();
  });
  table.add_sync("window_show", {}, [s, ok](const Json&) {
    gtk_widget_show(GTK_WIDGET(s->window));
    return ok();
  });
  table.add_sync("window_focus", {}, [s, ok](const Json&) {
    gtk_window_present(s->window);
    return ok();
  });

  table.add_sync("display_list", {}, [s](const Json&) {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(s->window));
    Json list = Json::array();
    // Listed in GDK's index order, so the first entry is the monitor that primary_monitor falls
    // back to.
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
      list.push_back(describe_monitor(gdk_display_get_monitor(display, i)));
    }
    return Reply::json(list);
  });
  table.add_sync("display_primary", {}, [s](const Json&) {
    return Reply::json(monitor_or_null(primary_monitor(gtk_widget_get_display(GTK_WIDGET(s->window)))));
  });
  table.add_sync("display_current", {}, [s](const Json&) {
    // The GDK window is null until the widget is realized; the reply is null then.
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(s->window));
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(s->window));
    return Reply::json(monitor_or_null(window ? gdk_display_get_monitor_at_window(display, window) : nullptr));
  });

  table.add_sync("open_url", {{"url", ArgType::Text}}, [](const Json& a) {
    std::string error;
    std::string url = a["url"].get<std::string>();
    if (open_in_default_handler(url, &error)) return Reply::json(nullptr);
    // The failure text alone does not tell the two cases apart, so the scope is asked again: a URL
    // outside it is a permission failure, while a handler that would not start is a command
    // failure.
    bool refused = !url_in_open_scope(url);
    return Reply::failure(error, refused ? Reply::ErrorKind::Permission : Reply::ErrorKind::Command);
  });
}

}  // namespace lirrow
