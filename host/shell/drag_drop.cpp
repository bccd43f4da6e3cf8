// Native file drags over the window reach the page as the events drag-enter,
// drag-over, drag-drop (with the dropped paths) and drag-leave. The web view's
// own drop handling never sees them, so a dropped file cannot replace the page.
#include "path_text.h"
#include "shell.h"

namespace lirrow {
namespace {

// One instance is shared by the four handlers below. inside turns GTK's stream of motion signals
// into a single drag-enter per visit and keeps drag-leave paired with it.
struct DragState {
  Shell* shell;
  bool inside = false;
};

Json position(int x, int y) { return {{"x", x}, {"y", y}}; }

gboolean on_motion(GtkWidget*, GdkDragContext* context, int x, int y, guint time, gpointer data) {
  auto* state = static_cast<DragState*>(data);
  if (!state->inside) {
    state->inside = true;
    // The paths stay empty here because the data is requested only at the drop.
    emit_event(*state->shell, "drag-enter", {{"paths", Json::array()}, {"position", position(x, y)}});
  }
  emit_event(*state->shell, "drag-over", {{"position", position(x, y)}});
  gdk_drag_status(context, GDK_ACTION_COPY, time);
  return TRUE;
}

void on_leave(GtkWidget* widget, GdkDragContext*, guint, gpointer data) {
  auto* state = static_cast<DragState*>(data);
  if (state->inside) emit_event(*state->shell, "drag-leave", nullptr);
  state->inside = false;
  // This signal has no return value to claim it with, so stopping the emission is what keeps the
  // web view's own handler from running.
  g_signal_stop_emission_by_name(widget, "drag-leave");
}

gboolean on_drop(GtkWidget* widget, GdkDragContext* context, int, int, guint time, gpointer) {
  GdkAtom uri_list = gdk_atom_intern_static_string("text/uri-list");
  bool offered = false;
  for (GList* t = gdk_drag_context_list_targets(context); t; t = t->next) {
    if (GDK_POINTER_TO_ATOM(t->data) == uri_list) offered = true;
  }
  // The data arrives later in on_data_received, which must then finish the drag; without a URI
  // list it is finished here as failed and the page gets no drag-drop.
  if (offered) gtk_drag_get_data(widget, context, uri_list, time);
  else gtk_drag_finish(context, FALSE, FALSE, time);
  return TRUE;
}

void on_data_received(GtkWidget* widget, GdkDragContext* context, int x, int y, GtkSelectionData* selection, guint,
                      guint time, gpointer data) {
  auto* state = static_cast<DragState*>(data);
  Json paths = Json::array();
  gchar** uris = gtk_selection_data_get_uris(selection);
  for (gchar** uri = uris; uri && *uri; ++uri) {
    // Escapes are decoded, so a%20b.pdf becomes "a b.pdf"; a URI that is not a local file gives
    // null and is skipped.
    gchar* path = g_filename_from_uri(*uri, nullptr, nullptr);
    if (path) {
      // Granted before the event goes out, so the page can ask for the path as soon as it hears of
      // it.
      state->shell->grants.grant(path);
      paths.push_back(path_to_text(path));
    }
    g_free(path);
  }
  g_strfreev(uris);
  state->inside = false;
  emit_event(*state->shell, "drag-drop", {{"paths", paths}, {"position", position(x, y)}});
  // Success means at least one usable path; the first FALSE-able flag aside, the source is told
  // not to delete its data.
  gtk_drag_finish(context, !paths.empty(), FALSE, time);
  g_signal_stop_emission_by_name(widget, "drag-data-received");
}

}  // namespace

void connect_drag_and_drop(Shell& shell) {
  auto* state = new DragState{&shell};
  GtkWidget* view = GTK_WIDGET(shell.view);
  g_signal_connect(view, "drag-motion", G_CALLBACK(on_motion), state);
  g_signal_connect(view, "drag-leave", G_CALLBACK(on_leave), state);
  g_signal_connect(view, "drag-drop", G_CALLBACK(on_drop), state);
  // Only this connection frees the state, when its closure goes; a second such notify would delete
  // it twice.
  g_signal_connect_data(
      view, "drag-data-received", G_CALLBACK(on_data_received), state,
      [](gpointer p, GClosure*) { delete static_cast<DragState*>(p); }, GConnectFlags(0));
}

}  // namespace lirrow
