// Quirk: with no GPU, GL comes from Mesa's software rasterisers, and WebKit's
// accelerated compositing through them is several times slower than its own
// non-composited drawing (first page 1.1 s against 0.45 s under Xvfb). Where the
// display's GL renderer is a software one, the web view draws without
// compositing. Goes away if WebKit ever picks this itself.
//
// The probe runs on a throw-away window that is never shown. A GL context made
// on the program's own window makes GTK paint that window through GL from then
// on, and nothing of the web view reaches the screen there.
#include <epoxy/gl.h>

#include <cstring>

#include "shell.h"

namespace lirrow {
namespace {

bool is_software_renderer(const char* renderer) {
  return renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe") ||
                      std::strstr(renderer, "SWR") || std::strstr(renderer, "Software Rasterizer"));
}

GdkWindow* new_probe_window(GdkScreen* screen) {
  GdkWindowAttr attributes{};
  attributes.window_type = GDK_WINDOW_TOPLEVEL;
  attributes.wclass = GDK_INPUT_OUTPUT;
  attributes.width = 1;
  attributes.height = 1;
  attributes.override_redirect = TRUE;
  attributes.visual = gdk_screen_get_system_visual(screen);
  return gdk_window_new(gdk_screen_get_root_window(screen), &attributes,
                        GDK_WA_VISUAL | GDK_WA_NOREDIR);
}

// The renderer name of the display's GL, or an empty text where there is no GL.
std::string probe_gl_renderer(GdkWindow* probe) {
  GError* error = nullptr;
  GdkGLContext* context = gdk_window_create_gl_context(probe, &error);
  std::string renderer;
  if (context && gdk_gl_context_realize(context, &error)) {
    gdk_gl_context_make_current(context);
    if (const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) renderer = name;
    gdk_gl_context_clear_current();
  }
  g_clear_error(&error);
  g_clear_object(&context);
  return renderer;
}

}  // namespace

bool display_gl_is_software(GdkScreen* screen) {
  if (!screen) return false;
  GdkWindow* probe = new_probe_window(screen);
  if (!probe) return false;
  // No GL at all gives an empty name: WebKit then falls back by itself.
  std::string renderer = probe_gl_renderer(probe);
  gdk_window_destroy(probe);
  bool software = is_software_renderer(renderer.c_str());
  g_debug("GL renderer \"%s\"%s", renderer.c_str(), software ? ": software, drawing without compositing" : "");
  return software;
}

}  // namespace lirrow
