/* A small window that drags the file URIs given on its command line, so the
 * end-to-end tests can drop files on the reader with a real X11 drag:
 *   drag-source X Y URI...   (a 160x160 window at X,Y; press inside it and drag) */
#include <gtk/gtk.h>
#include <stdio.h>
#include <stdlib.h>

static char **uris;

static void on_drag_data_get(GtkWidget *widget, GdkDragContext *context, GtkSelectionData *data, guint info, guint time,
                             gpointer user_data) {
  gtk_selection_data_set_uris(data, uris);
}

/* Announced only once the X server shows the window: a press sent earlier
 * would miss it and the drag would never start. */
static gboolean on_map_event(GtkWidget *widget, GdkEvent *event, gpointer user_data) {
  gdk_display_sync(gtk_widget_get_display(widget));
  g_print("ready\n");
  fflush(stdout);
  return FALSE;
}

static gboolean on_drag_end(gpointer user_data) {
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

int main(int argc, char **argv) {
  gtk_init(&argc, &argv);
  if (argc < 4) {
    g_printerr("usage: drag-source X Y URI...\n");
    return 2;
  }
  uris = argv + 3;
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "drag source");
  gtk_window_set_default_size(GTK_WINDOW(window), 160, 160);
  gtk_window_move(GTK_WINDOW(window), atoi(argv[1]), atoi(argv[2]));
  GtkWidget *box = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(window), box);
  GtkTargetEntry target = {"text/uri-list", 0, 0};
  gtk_drag_source_set(box, GDK_BUTTON1_MASK, &target, 1, GDK_ACTION_COPY);
  g_signal_connect(box, "drag-data-get", G_CALLBACK(on_drag_data_get), NULL);
  g_signal_connect_swapped(box, "drag-end", G_CALLBACK(on_drag_end), NULL);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  g_signal_connect(window, "map-event", G_CALLBACK(on_map_event), NULL);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
