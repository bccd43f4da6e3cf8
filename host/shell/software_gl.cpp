// Quirk: with no GPU, GL comes from Mesa's software rasterisers, and WebKit's
// accelerated compositing through them is several times slower than its own
// non-composited drawing (first page 1.1 s against 0.45 s under Xvfb). Where the
// display's GL renderer is a software one, the web view draws without
// compositing. Goes away if WebKit ever picks this itself.
#include <epoxy/gl.h>

#include <cstring>

#include "shell.h"

namespace lirrow {

bool display_gl_is_software(GtkWidget* realized_window) {
  GdkWindow* window = gtk_widget_get_window(realized_window);
  if (!window) return false;
  GError* error = nullptr;
  GdkGLContext* context = gdk_window_create_gl_context(window, &error);
  if (!context || !gdk_gl_context_realize(context, &error)) {
    // No GL at all: WebKit falls back by itself.
    g_clear_error(&error);
    g_clear_object(&context);
    return false;
  }
  gdk_gl_context_make_current(context);
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  bool software = renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe") ||
                               std::strstr(renderer, "SWR") || std::strstr(renderer, "Software Rasterizer"));
  gdk_gl_context_clear_current();
  g_object_unref(context);
  return software;
}

}  // namespace lirrow
