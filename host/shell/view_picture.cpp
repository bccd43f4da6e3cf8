// The picture of the last view in the window (view_picture.h): taken when the
// window closes on a view at rest, kept in the cache folder, and shown over
// the web view at the next launch with the same document until the page says
// its live view is drawn.
#include <glib/gstdio.h>

#include "fs_util.h"
#include "path_text.h"
#include "shell.h"
#include "start_clock.h"
#include "view_picture.h"

namespace lirrow {
namespace {

// The page that never says its view is live (it failed, or hangs) still gets
// its own pixels back after this long.
constexpr guint kPictureBoundMs = 5000;

std::string file_version(const std::string& path_text) {
  auto path = path_from_text(path_text);
  if (!path) return "";
  FoundFile found = FoundFile::at(*path);
  return found.is_regular() ? found.version() : "";
}

std::string current_store_hash(const std::string& store_path) {
  std::string bytes;
  if (!read_whole_file(store_path, bytes)) bytes.clear();
  return store_hash(bytes);
}

bool window_has(GtkWindow* window, GdkWindowState state) {
  GdkWindow* gdk = window ? gtk_widget_get_window(GTK_WIDGET(window)) : nullptr;
  return gdk && (gdk_window_get_state(gdk) & state) != 0;
}

void forget_shown(Shell& shell) {
  ShownPicture& shown = shell.picture;
  if (shown.bound_timer) g_source_remove(shown.bound_timer);
  shown.bound_timer = 0;
  if (shown.surface) cairo_surface_destroy(shown.surface);
  shown.surface = nullptr;
  shown.loaded.reset();
}

ViewFacts view_facts(Shell& shell) {
  GtkWidget* view = GTK_WIDGET(shell.view);
  return {gtk_widget_get_allocated_width(view), gtk_widget_get_allocated_height(view),
          gtk_widget_get_scale_factor(view), window_has(shell.window, GDK_WINDOW_STATE_MAXIMIZED),
          window_has(shell.window, GDK_WINDOW_STATE_FULLSCREEN)};
}

cairo_surface_t* surface_of(ViewPicture& picture) {
  const int scale = picture.facts.scale;
  cairo_surface_t* surface =
      cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(picture.pixels.data()), CAIRO_FORMAT_ARGB32,
                                          picture.facts.width * scale, picture.facts.height * scale, picture.stride);
  cairo_surface_set_device_scale(surface, scale, scale);
  return surface;
}

// Paints the picture in a frame only when the view is exactly what it was
// taken of. A window manager may first show the window at its default size
// and then maximise it: frames before that show no picture. Once shown, a
// view that changes under it ends it.
gboolean draw_picture(GtkWidget*, cairo_t* cr, gpointer data) {
  auto* shell = static_cast<Shell*>(data);
  ShownPicture& shown = shell->picture;
  if (!shown.loaded || !shell->view) return FALSE;
  if (!picture_fits_view(shown.loaded->facts, view_facts(*shell))) {
    if (shown.surface) {
      g_idle_add(
          [](gpointer d) {
            remove_view_picture(*static_cast<Shell*>(d));
            return G_SOURCE_REMOVE;
          },
          shell);
    }
    return FALSE;
  }
  if (!shown.surface) {
    shown.surface = surface_of(*shown.loaded);
    log_start_step("view picture shown");
  }
  cairo_set_source_surface(cr, shown.surface, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  return TRUE;
}

}  // namespace

void load_view_picture(Shell& shell, const std::string& launch_path_text) {
  std::string path = view_picture_path(shell.folders.cache);
  std::string bytes;
  if (launch_path_text.empty()) {
    g_unlink(path.c_str());
    return;
  }
  if (!read_whole_file(path, bytes)) return;
  // Whatever the store holds next, this picture cannot fit it again: the
  // window's close keeps a new one when it may.
  g_unlink(path.c_str());
  auto picture = picture_from_file_bytes(bytes);
  bytes.clear();
  if (!picture) return;
  LaunchFacts launch{launch_path_text, file_version(launch_path_text), current_store_hash(shell.store->path())};
  if (!picture_fits_launch(picture->facts, launch)) return;
  shell.picture.loaded = std::move(picture);
  log_start_step("view picture loaded");
}

GtkWidget* view_with_picture(Shell& shell) {
  GtkWidget* view = GTK_WIDGET(shell.view);
  if (!shell.picture.loaded) return view;
  GtkWidget* overlay = gtk_overlay_new();
  gtk_container_add(GTK_CONTAINER(overlay), view);
  GtkWidget* picture = gtk_drawing_area_new();
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay), picture);
  gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(overlay), picture, TRUE);
  g_signal_connect(picture, "draw", G_CALLBACK(draw_picture), &shell);
  g_signal_connect(picture, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                     auto* shell = static_cast<Shell*>(data);
                     shell->picture.widget = nullptr;
                     forget_shown(*shell);
                   }),
                   &shell);
  shell.picture.widget = picture;
  shell.picture.bound_timer = g_timeout_add(
      kPictureBoundMs,
      [](gpointer data) {
        auto* shell = static_cast<Shell*>(data);
        shell->picture.bound_timer = 0;
        remove_view_picture(*shell);
        return G_SOURCE_REMOVE;
      },
      &shell);
  return overlay;
}

void remove_view_picture(Shell& shell) {
  if (shell.picture.widget) gtk_widget_destroy(shell.picture.widget);
  shell.picture.widget = nullptr;
  forget_shown(shell);
}

void picture_view_changed(Shell& shell) {
  // The next frame judges the picture against the window's new state.
  if (shell.picture.widget) gtk_widget_queue_draw(shell.picture.widget);
}

void take_view_picture(Shell& shell) {
  const ViewAtRest& rest = shell.picture.at_rest;
  if (!rest.allowed || !shell.view || !shell.window || shell.picture.widget || shell.picture.taken) return;
  GtkWidget* view = GTK_WIDGET(shell.view);
  if (!gtk_widget_get_mapped(view)) return;
  const int width = gtk_widget_get_allocated_width(view);
  const int height = gtk_widget_get_allocated_height(view);
  const int scale = gtk_widget_get_scale_factor(view);
  if (width <= 0 || height <= 0) return;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width * scale, height * scale);
  cairo_surface_set_device_scale(surface, scale, scale);
  cairo_t* cr = cairo_create(surface);
  // What the window shows of the view, as it shows it.
  gtk_widget_draw(view, cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    ViewPicture picture;
    picture.facts = {rest.document_path,
                     rest.document_version,
                     "",
                     width,
                     height,
                     scale,
                     window_has(shell.window, GDK_WINDOW_STATE_MAXIMIZED),
                     window_has(shell.window, GDK_WINDOW_STATE_FULLSCREEN)};
    picture.stride = cairo_image_surface_get_stride(surface);
    const char* data = reinterpret_cast<const char*>(cairo_image_surface_get_data(surface));
    picture.pixels.assign(data, static_cast<size_t>(picture.stride) * static_cast<size_t>(height * scale));
    shell.picture.taken = std::move(picture);
  }
  cairo_surface_destroy(surface);
}

bool keep_view_picture(Shell& shell, std::function<void()> then) {
  if (!shell.picture.taken) return false;
  auto picture = std::make_shared<ViewPicture>(std::move(*shell.picture.taken));
  shell.picture.taken.reset();
  std::string store_path = shell.store->path();
  std::string path = view_picture_path(shell.folders.cache);
  // On the store's lane: after every write the page asked for.
  run_off_loop(Lane::Store, [picture, store_path, path, then = std::move(then)]() -> MainLoopStep {
    // The file must still be the version on screen: one rewritten meanwhile
    // draws otherwise.
    if (file_version(picture->facts.document_path) == picture->facts.document_version) {
      picture->facts.store_hash = current_store_hash(store_path);
      std::string bytes = picture_file_bytes(*picture);
      GError* error = nullptr;
      if (!g_file_set_contents_full(path.c_str(), bytes.data(), static_cast<gssize>(bytes.size()),
                                    G_FILE_SET_CONTENTS_CONSISTENT, 0600, &error)) {
        g_warning("the view's picture was not kept: %s", error->message);
        g_clear_error(&error);
      }
    }
    return then;
  });
  return true;
}

void register_view_picture(Shell& shell) {
  // `view_at_rest {allowed, path?, version?}`: whether the view on screen may
  // be pictured at close, and of which file at which version.
  shell.commands.add_sync(
      "view_at_rest", {{"allowed", ArgType::Bool}, {"path", ArgType::Text, false}, {"version", ArgType::Text, false}},
      [&shell](const Json& a) {
        ViewAtRest rest;
        rest.document_path = member_or<std::string>(a, "path", "");
        rest.document_version = member_or<std::string>(a, "version", "");
        // Only of a file the user chose: the picture names it.
        auto path = path_from_text(rest.document_path);
        rest.allowed = a["allowed"].get<bool>() && path && shell.grants.chosen(*path) && !rest.document_version.empty();
        shell.picture.at_rest = std::move(rest);
        return Reply::json(nullptr);
      });
  // `view_live {}`: the page's own view is drawn; the picture goes on the
  // next frame, when those pixels are on screen beneath it.
  shell.commands.add_sync("view_live", {}, [&shell](const Json&) {
    if (shell.picture.widget) {
      gtk_widget_add_tick_callback(
          GTK_WIDGET(shell.window),
          [](GtkWidget*, GdkFrameClock*, gpointer data) {
            remove_view_picture(*static_cast<Shell*>(data));
            return G_SOURCE_REMOVE;
          },
          &shell, nullptr);
    }
    return Reply::json(nullptr);
  });
}

}  // namespace lirrow
