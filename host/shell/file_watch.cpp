// Watches the file of the document the page shows. A writer (a LaTeX build, an
// export) touches a file many times while it works; the page hears of a change
// once the file has been quiet for a moment, as the event `pdf-changed`
// {path, exists}, and reads the file again itself.
#include <gio/gio.h>

#include "path_text.h"
#include "shell.h"

namespace lirrow {
namespace {

constexpr guint kSettleMs = 300;
constexpr int kRateLimitMs = 50;

struct FileWatch {
  Shell* shell = nullptr;
  GFileMonitor* monitor = nullptr;
  GFile* file = nullptr;
  std::string path_text;  // as the page named it, so that it knows the event for its own
  std::string path;       // the file it names, as the user chose it
  guint settle = 0;
};

void stop(FileWatch& watch) {
  if (watch.settle) g_source_remove(watch.settle);
  watch.settle = 0;
  if (watch.monitor) {
    g_signal_handlers_disconnect_by_data(watch.monitor, &watch);
    g_file_monitor_cancel(watch.monitor);
    g_object_unref(watch.monitor);
  }
  watch.monitor = nullptr;
  if (watch.file) g_object_unref(watch.file);
  watch.file = nullptr;
  watch.path_text.clear();
  watch.path.clear();
}

gboolean settled(gpointer data) {
  auto& watch = *static_cast<FileWatch*>(data);
  watch.settle = 0;
  // The file the user follows, as the writer left it: the page reads it again.
  watch.shell->grants.renew(watch.path);
  bool exists = g_file_query_file_type(watch.file, G_FILE_QUERY_INFO_NONE, nullptr) == G_FILE_TYPE_REGULAR;
  emit_event(*watch.shell, "pdf-changed", {{"path", watch.path_text}, {"exists", exists}});
  return G_SOURCE_REMOVE;
}

void on_change(GFileMonitor*, GFile*, GFile*, GFileMonitorEvent event, gpointer data) {
  auto& watch = *static_cast<FileWatch*>(data);
  // Permissions, times and mounts say nothing about the content.
  if (event == G_FILE_MONITOR_EVENT_ATTRIBUTE_CHANGED || event == G_FILE_MONITOR_EVENT_PRE_UNMOUNT ||
      event == G_FILE_MONITOR_EVENT_UNMOUNTED) {
    return;
  }
  if (watch.settle) g_source_remove(watch.settle);
  watch.settle = g_timeout_add(kSettleMs, settled, &watch);
}

}  // namespace

void register_file_watch(Shell& shell) {
  // One document is shown at a time, so one watch serves the program's life.
  static FileWatch watch;
  watch.shell = &shell;
  // `watch_pdf {path}` watches the file at `path` instead of the one before; "" watches none.
  shell.commands.add_sync("watch_pdf", {{"path", ArgType::Text}}, [](const Json& a) {
    std::string text = a["path"].get<std::string>();
    stop(watch);
    if (text.empty()) return Reply::json(nullptr);
    auto path = path_from_text(text);
    if (!path) return Reply::failure("bad path", Reply::ErrorKind::Argument);
    if (!watch.shell->grants.chosen(*path)) return Reply::failure(kFileNotChosen, Reply::ErrorKind::Permission);
    watch.file = g_file_new_for_path(path->c_str());
    GError* error = nullptr;
    watch.monitor = g_file_monitor_file(watch.file, G_FILE_MONITOR_NONE, nullptr, &error);
    if (!watch.monitor) {
      std::string message = error ? error->message : "cannot watch";
      g_clear_error(&error);
      stop(watch);
      return Reply::failure(message, Reply::ErrorKind::Command);
    }
    // GLib holds back repeated "changed" reports for 800 ms by default, which
    // would hold the settling back as long after a write has ended.
    g_file_monitor_set_rate_limit(watch.monitor, kRateLimitMs);
    watch.path_text = text;
    watch.path = *path;
    g_signal_connect(watch.monitor, "changed", G_CALLBACK(on_change), &watch);
    return Reply::json(nullptr);
  });
}

}  // namespace lirrow
