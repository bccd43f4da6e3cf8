#include <cstring>
#include <vector>

#include "language_tags.h"
#include "shell.h"
#include "start_clock.h"
#include "url_scope.h"

namespace lirrow {
namespace {

constexpr int kInitialWidth = 1100;
constexpr int kInitialHeight = 800;
constexpr int kMinWidth = 640;
constexpr int kMinHeight = 480;

std::string resource_text(const std::string& path) {
  GBytes* bytes = g_resources_lookup_data(path.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  if (!bytes) g_error("missing built-in resource %s", path.c_str());
  gsize size = 0;
  const char* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  std::string text(data, size);
  g_bytes_unref(bytes);
  return text;
}

bool is_page_url(const char* uri) {
  std::string prefix = std::string(kPageOrigin) + "/";
  return uri && std::strncmp(uri, prefix.c_str(), prefix.size()) == 0;
}

// The page stays on the program's own scheme. Mail links go to the mail program,
// links opened in a new window go to the browser; everything else is refused.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));

  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && is_page_url(uri)) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  bool hand_over =
      type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION || (uri && g_ascii_strncasecmp(uri, "mailto:", 7) == 0);
  if (hand_over && uri) open_in_default_handler(uri, nullptr);
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// The page may still hold changes it writes a moment later (the store's
// debounced save): closing the window first asks it to write them, and waits
// for that (at most kCloseGraceMs) before the window and the process go.
constexpr guint kCloseGraceMs = 2000;

void finish_close(Shell& shell) {
  shell.closing = true;
  // A web process busy in a script does not notice its view go, and would
  // run on, orphaned: it is ended first.
  if (shell.view) webkit_web_view_terminate_web_process(shell.view);
  // The program stays until the picture of the view is kept.
  GApplication* app = G_APPLICATION(shell.app);
  if (keep_view_picture(shell, [app, &shell] {
        g_application_release(app);
        if (shell.ending) g_application_quit(app);
      })) {
    g_application_hold(app);
  }
  if (shell.window) gtk_widget_destroy(GTK_WIDGET(shell.window));
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* shell = static_cast<Shell*>(data);
  if (shell->closing) return TRUE;
  shell->closing = true;
  // The view as the user leaves it, before the page hears of the close.
  take_view_picture(*shell);
  webkit_web_view_call_async_javascript_function(
      shell->view, "return window.__shell?.__beforeClose();", -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* view, GAsyncResult* result, gpointer d) {
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
        if (value) g_object_unref(value);
        finish_close(*static_cast<Shell*>(d));
      },
      shell);
  g_timeout_add(
      kCloseGraceMs,
      [](gpointer d) {
        finish_close(*static_cast<Shell*>(d));
        return G_SOURCE_REMOVE;
      },
      shell);
  return TRUE;
}

gboolean on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer data) {
  auto* shell = static_cast<Shell*>(data);
  shell->fullscreen = (event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  picture_view_changed(*shell);
  return FALSE;
}

WebKitUserContentManager* content_manager_with_bridge() {
  auto* manager = webkit_user_content_manager_new();
  std::string allow = std::string(kPageOrigin) + "/*";
  const char* allow_list[] = {allow.c_str(), nullptr};
  std::string source = resource_text(std::string(kResourceRoot) + "/shell/bridge.js");
  auto* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
  return manager;
}

void configure_settings(WebKitWebView* view, const ShellOptions& options) {
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_enable_developer_extras(settings, options.devtools);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
  if (g_getenv("LIRROW_CONSOLE")) webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
}

// The icon theme's icon where the program is installed with one, so that the
// window shows what the launcher shows; the built-in icon otherwise.
void set_window_icon(GtkWindow* window) {
  if (gtk_icon_theme_has_icon(gtk_icon_theme_get_default(), kAppId)) {
    gtk_window_set_icon_name(window, kAppId);
    gtk_window_set_default_icon_name(kAppId);
    return;
  }
  std::string path = std::string(kResourceRoot) + "/shell/lirrow-256.png";
  GdkPixbuf* icon = gdk_pixbuf_new_from_resource(path.c_str(), nullptr);
  if (!icon) return;
  gtk_window_set_icon(window, icon);
  gtk_window_set_default_icon(icon);
  g_object_unref(icon);
}

// Past this much memory the page's web process is ended, and the interface
// comes back fresh (on_web_process_terminated), instead of the machine
// swapping for a document built to exhaust it. Half of it already makes WebKit
// drop its caches.
constexpr guint kWebProcessMemoryLimitMb = 3072;

// WebKit offers the page one language taken from the message locale, and none
// when that locale is not installed; the desktop's own list (LANGUAGE, then
// the locale variables) is what the user asked for.
void prefer_desktop_languages(WebKitWebContext* context) {
  std::vector<std::string> names;
  for (const char* const* name = g_get_language_names(); *name; ++name) names.emplace_back(*name);
  std::vector<std::string> tags = language_tags(names);
  if (tags.empty()) return;
  std::vector<const char*> list;
  for (const auto& tag : tags) list.push_back(tag.c_str());
  list.push_back(nullptr);
  webkit_web_context_set_preferred_languages(context, list.data());
}

// WebKit's own data (storage, HSTS list, media keys) and caches go to folders
// of their own below the program's, not beside the store.
WebKitWebsiteDataManager* website_data_manager(const ProgramFolders& folders) {
  return WEBKIT_WEBSITE_DATA_MANAGER(g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory",
                                                  folders.webview_data.c_str(), "base-cache-directory",
                                                  folders.webview_cache.c_str(), nullptr));
}

WebKitWebContext* create_context(Shell& shell) {
  WebKitMemoryPressureSettings* memory = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_memory_limit(memory, kWebProcessMemoryLimitMb);
  webkit_memory_pressure_settings_set_kill_threshold(memory, 1.0);
  WebKitWebsiteDataManager* data = website_data_manager(shell.folders);
  auto* context = WEBKIT_WEB_CONTEXT(
      g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "memory-pressure-settings", memory, "website-data-manager", data, nullptr));
  g_object_unref(data);
  webkit_memory_pressure_settings_free(memory);
  prefer_desktop_languages(context);
  register_uri_scheme(shell, context);
  if (shell.options.automation) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(
        context, "automation-started",
        G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
          auto* info = webkit_application_info_new();
          webkit_application_info_set_name(info, kAppName);
          webkit_automation_session_set_application_info(session, info);
          webkit_application_info_unref(info);
          g_signal_connect(
              session, "create-web-view",
              G_CALLBACK(+[](WebKitAutomationSession*, gpointer d) { return static_cast<Shell*>(d)->view; }), data);
        }),
        &shell);
  }
  return context;
}

// The page's web process ended (it crashed, or a document drove it past its
// memory limit): the window would freeze on its last frame. Load the interface
// afresh instead; it tells the user, and later launches wait for it: from
// this moment, as the new page's load starts only once its web process runs,
// and an event sent before would be lost with the old page.
// A hang this soon after the last one's recovery is taken for the same document's.
constexpr gint64 kHangAgainWithinUs = 2 * 60 * G_USEC_PER_SEC;

void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
  auto* shell = static_cast<Shell*>(data);
  // The page comes back afresh: neither the picture nor the page's word on
  // its view stands for what it will draw.
  shell->picture.at_rest = {};
  remove_view_picture(*shell);
  if (shell->closing) return;
  if (shell->ending_unresponsive) {
    shell->ending_unresponsive = false;
    shell->launch_pdf.page_loading();
    // The document shown again may be what hung the page: a second hang soon
    // after comes back without it, so that the reader is not held in a loop.
    gint64 now = g_get_monotonic_time();
    bool again = shell->last_unresponsive_end != 0 && now - shell->last_unresponsive_end < kHangAgainWithinUs;
    shell->last_unresponsive_end = now;
    webkit_web_view_load_uri(view, again ? kRecoveredIndexUrl : kUnresponsiveIndexUrl);
    return;
  }
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  shell->launch_pdf.page_loading();
  g_warning("the interface's web process %s; reloading the interface",
            reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "exceeded its memory limit" : "crashed");
  webkit_web_view_load_uri(view, kRecoveredIndexUrl);
}

// A page that keeps its web process busy this long after WebKit found it not
// answering (it asks every few seconds while input waits) is taken for hung:
// the process is ended and the interface comes back as after a crash. Longer
// than a page's drawing bound (10 s), which a hostile page may spend in long
// uninterrupted steps without being hung.
constexpr guint kUnresponsiveGraceMs = 15000;

void on_responsiveness(WebKitWebView* view, GParamSpec*, gpointer data) {
  auto* shell = static_cast<Shell*>(data);
  if (shell->unresponsive_timer) g_source_remove(shell->unresponsive_timer);
  shell->unresponsive_timer = 0;
  if (webkit_web_view_get_is_web_process_responsive(view)) return;
  shell->unresponsive_timer = g_timeout_add(
      kUnresponsiveGraceMs,
      [](gpointer d) {
        auto* shell = static_cast<Shell*>(d);
        shell->unresponsive_timer = 0;
        if (!shell->view || shell->closing || webkit_web_view_get_is_web_process_responsive(shell->view)) {
          return G_SOURCE_REMOVE;
        }
        g_warning("the interface's web process stopped answering; ending it and reloading the interface");
        shell->ending_unresponsive = true;
        webkit_web_view_terminate_web_process(shell->view);
        return G_SOURCE_REMOVE;
      },
      shell);
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event == WEBKIT_LOAD_STARTED) static_cast<Shell*>(data)->launch_pdf.page_loading();
}

}  // namespace

void create_main_window(Shell& shell) {
  WebKitWebContext* context = create_context(shell);
  WebKitUserContentManager* content = content_manager_with_bridge();
  shell.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                            content, "is-controlled-by-automation", shell.options.automation, nullptr));
  g_object_unref(content);
  g_object_unref(context);
  log_start_step("web view created");
  configure_settings(shell.view, shell.options);
  g_signal_connect(shell.view, "decide-policy", G_CALLBACK(on_decide_policy), &shell);
  g_signal_connect(shell.view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), &shell);
  g_signal_connect(shell.view, "load-changed", G_CALLBACK(on_load_changed), &shell);
  g_signal_connect(shell.view, "notify::is-web-process-responsive", G_CALLBACK(on_responsiveness), &shell);
  if (!shell.options.devtools) {
    g_signal_connect(shell.view, "context-menu", G_CALLBACK(+[]() { return TRUE; }), nullptr);
  }
  connect_drag_and_drop(shell);

  GtkWidget* window = gtk_application_window_new(shell.app);
  shell.window = GTK_WINDOW(window);
  gtk_window_set_title(shell.window, kWindowTitle);
  gtk_window_set_default_size(shell.window, kInitialWidth, kInitialHeight);
  GdkGeometry hints{};
  hints.min_width = kMinWidth;
  hints.min_height = kMinHeight;
  gtk_window_set_geometry_hints(shell.window, nullptr, &hints, GDK_HINT_MIN_SIZE);
  gtk_window_set_position(shell.window, GTK_WIN_POS_CENTER);
  g_signal_connect(window, "window-state-event", G_CALLBACK(on_window_state), &shell);
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), &shell);
  g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                     // The web view goes with the window; events after this have no page.
                     auto* shell = static_cast<Shell*>(data);
                     if (shell->unresponsive_timer) g_source_remove(shell->unresponsive_timer);
                     shell->unresponsive_timer = 0;
                     shell->window = nullptr;
                     shell->view = nullptr;
                   }),
                   &shell);
  gtk_container_add(GTK_CONTAINER(window), view_with_picture(shell));

  if (shell.software_gl || display_gl_is_software(gtk_widget_get_screen(window))) {
    webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(shell.view),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  log_start_step("GL probed");
  webkit_web_view_load_uri(shell.view, kIndexUrl);
  log_start_step("page load started");
  gtk_widget_show_all(window);
  gtk_window_present(shell.window);
  log_start_step("window shown");
  // While the web process starts: nothing waits for the icon.
  set_window_icon(shell.window);
}

void close_main_window_now(Shell& shell) { finish_close(shell); }

void emit_event(Shell& shell, const std::string& event, const Json& payload) {
  if (!shell.view) return;
  Json envelope = {{"event", event}, {"payload", payload}};
  std::string script =
      "window.__shell && window.__shell.__emit(" + envelope.dump(-1, ' ', false, Json::error_handler_t::replace) + ");";
  webkit_web_view_evaluate_javascript(shell.view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace lirrow
