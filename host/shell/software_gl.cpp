// Quirk: with no GPU, GL comes from Mesa's software rasterisers, and WebKit's
// accelerated compositing through them is several times slower than its own
// non-composited drawing (first page 1.1 s against 0.45 s under Xvfb). Where the
// display's GL renderer is a software one, the web view draws without
// compositing. Goes away if WebKit ever picks this itself.
//
// On a machine with no GPU device node the answer is known before GTK starts
// (gpu_devices.h), and nothing in the host need load GL: GTK would load Mesa
// (and LLVM with it) to choose its visuals, and WebKit to check for DMA-BUF
// rendering, each some 30-40 ms before the web process could start.
//
// On X11 with Mesa, GLX names the renderer without a GL context: GTK has
// loaded the driver already, to choose its visuals, and the query costs next
// to nothing. Elsewhere the probe makes a context on a throw-away window that
// is never shown. A GL context made on the program's own window makes GTK
// paint that window through GL from then on, and nothing of the web view
// reaches the screen there.
#include <epoxy/gl.h>

#include <cstring>
#include <optional>
#include <vector>

#include "gpu_devices.h"
#include "shell.h"

// Last: X11's headers define names (None, Bool, Status) that others use.
#include <epoxy/glx.h>
#include <gdk/gdkx.h>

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
  return gdk_window_new(gdk_screen_get_root_window(screen), &attributes, GDK_WA_VISUAL | GDK_WA_NOREDIR);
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

// The renderer's name from GLX_MESA_query_renderer, where the display is an X
// display that offers it.
std::optional<std::string> glx_renderer_without_context(GdkScreen* screen) {
  GdkDisplay* display = gdk_screen_get_display(screen);
  if (!GDK_IS_X11_DISPLAY(display)) return std::nullopt;
  Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
  int number = GDK_SCREEN_XNUMBER(screen);
  if (!epoxy_has_glx_extension(xdisplay, number, "GLX_MESA_query_renderer")) return std::nullopt;
  const char* name = glXQueryRendererStringMESA(xdisplay, number, 0, GLX_RENDERER_DEVICE_ID_MESA);
  if (!name) return std::nullopt;
  return std::string(name);
}

std::string renderer_with_context(GdkScreen* screen) {
  GdkWindow* probe = new_probe_window(screen);
  if (!probe) return {};
  std::string renderer = probe_gl_renderer(probe);
  gdk_window_destroy(probe);
  return renderer;
}

void set_unless_given(const char* name, const char* value) {
  if (!g_getenv(name)) set_own_variable(name, value);
}

}  // namespace

bool settle_gl_before_toolkit() {
  if (has_gpu_device_node("/dev")) return false;
  g_debug("no GPU device: software GL, drawing without compositing");
  // GTK then chooses its visuals without GL; WebKit draws without compositing
  // (configured with the web view), which never renders through DMA-BUF.
  set_unless_given("GDK_GL", "disable");
  set_unless_given("WEBKIT_DISABLE_DMABUF_RENDERER", "1");
  return true;
}

bool display_gl_is_software(GdkScreen* screen) {
  if (!screen) return false;
  // No GL at all gives an empty name: WebKit then falls back by itself.
  std::string renderer = glx_renderer_without_context(screen).value_or("");
  if (renderer.empty()) renderer = renderer_with_context(screen);
  bool software = is_software_renderer(renderer.c_str());
  g_debug("GL renderer \"%s\"%s", renderer.c_str(), software ? ": software, drawing without compositing" : "");
  return software;
}

}  // namespace lirrow
