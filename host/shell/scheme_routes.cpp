// Routes lirrow://app/… requests: which path goes to which handler, and a
// command call to its command. Three things are served to the page:
//   /.ipc/<command>  a command call: JSON arguments in the POST body; the reply is
//                    JSON, text, raw bytes, or {"error": text} with a failure
//                    status. A command that takes a text (save_data) has it as
//                    the whole body, and its JSON arguments in the query's `args`.
//   /.file/<path>    a PDF file the user chose (FileGrants), streamed; only paths that pass is_pdf_file. The
//                    path is the interface's text for it (path_from_text).
//   anything else    the interface's built-in assets
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include <gio/gunixinputstream.h>
#include <libsoup/soup.h>

#include "launch_args.h"
#include "path_text.h"
#include "pdf_files.h"
#include "scheme_replies.h"
#include "shell.h"

namespace lirrow {
namespace {

constexpr const char* kIpcPrefix = "/.ipc/";
constexpr const char* kFilePrefix = "/.file/";

// WebKit reads a file stream to its end as fast as the disk gives it, and what
// the web process has not taken in yet waits in front of every later reply. So
// only this many file streams run at once; a request beyond them is refused
// with 503.
constexpr int kMaxFileStreams = 1;

bool starts_with(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Reads and releases the request's body stream.
std::string read_body(GInputStream* body) {
  if (!body) return {};
  std::string text;
  char buffer[16 * 1024];
  gssize n;
  while ((n = g_input_stream_read(body, buffer, sizeof buffer, nullptr, nullptr)) > 0) {
    text.append(buffer, static_cast<size_t>(n));
  }
  g_object_unref(body);
  return text;
}

// Only the interface page of window `main` may call commands or read files.
bool from_main_page(Shell& shell, WebKitURISchemeRequest* request) {
  if (webkit_uri_scheme_request_get_web_view(request) != shell.view) return false;
  const char* page = webkit_web_view_get_uri(shell.view);
  std::string prefix = std::string(kPageOrigin) + "/";
  if (!page || std::strncmp(page, prefix.c_str(), prefix.size()) != 0) return false;
  // A frame of another origin inside the page (a sandboxed one, say) names itself here.
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* origin = headers ? soup_message_headers_get_one(headers, "Origin") : nullptr;
  return !origin || std::strcmp(origin, kPageOrigin) == 0;
}

Json parse_args(const std::string& text) { return text.empty() ? Json::object() : Json::parse(text, nullptr, false); }

// The `args` member of a URL's encoded query, decoded; empty when there is none.
std::string query_args(const std::string& query) {
  GHashTable* params = query.empty() ? nullptr : g_uri_parse_params(query.c_str(), -1, "&", G_URI_PARAMS_NONE, nullptr);
  if (!params) return {};
  auto* args = static_cast<const char*>(g_hash_table_lookup(params, "args"));
  std::string text = args ? args : "";
  g_hash_table_unref(params);
  return text;
}

std::string not_json(const std::string& name) {
  return "invalid args for command `" + name + "`: the arguments are not JSON";
}

// A call as it came: the body, whether it was sent as text, and the URL's
// encoded query.
struct CallInput {
  std::string body;
  bool text_body = false;
  std::string query;
};

bool is_text_body(WebKitURISchemeRequest* request) {
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* type = headers ? soup_message_headers_get_content_type(headers, nullptr) : nullptr;
  return type && g_ascii_strcasecmp(type, "text/plain") == 0;
}

// Runs the call: JSON arguments from the body, or for a command that takes a
// text, the body as that text and the arguments from the query. Such a
// command's text must come as text/plain, so that JSON arguments sent the
// usual way are never stored as its text.
void dispatch_call(const CommandTable& commands, const std::string& name, CallInput input, const Responder& respond) {
  bool takes_text = commands.takes_text(name) == TakesText::Yes;
  if (takes_text && !input.text_body) {
    respond(Reply::failure("invalid args for command `" + name + "`: its text comes as a text/plain body",
                           Reply::ErrorKind::Argument));
    return;
  }
  Json args = parse_args(takes_text ? query_args(input.query) : input.body);
  if (args.is_discarded()) {
    respond(Reply::failure(not_json(name), Reply::ErrorKind::Argument));
    return;
  }
  commands.dispatch(name, args, respond, takes_text ? std::move(input.body) : std::string());
}

// A request whose command runs on a worker, answered once: by the worker's
// reply, or with 504 when that takes longer than this (a store behind a hung
// network mount), so the page never waits without end. A reply that comes
// later is dropped.
constexpr guint kOffLoopAnswerSeconds = 15;

struct PendingRequest {
  PendingRequest(WebKitURISchemeRequest* r, std::string n)
      : request(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(r))), name(std::move(n)) {}
  ~PendingRequest() { g_object_unref(request); }
  PendingRequest(const PendingRequest&) = delete;
  PendingRequest& operator=(const PendingRequest&) = delete;

  WebKitURISchemeRequest* request;
  std::string name;
  guint timer = 0;
  bool answered = false;
};

void serve_off_loop(Shell& shell, WebKitURISchemeRequest* request, const std::string& name, GInputStream* body,
                    bool text_body, std::string query, Lane lane) {
  auto pending = std::make_shared<PendingRequest>(request, name);
  auto* timed_out = new std::shared_ptr<PendingRequest>(pending);
  pending->timer = g_timeout_add_seconds_full(
      G_PRIORITY_DEFAULT, kOffLoopAnswerSeconds,
      [](gpointer data) {
        auto& late = **static_cast<std::shared_ptr<PendingRequest>*>(data);
        late.timer = 0;
        late.answered = true;
        std::fprintf(stderr, "lirrow: command `%s` did not finish within %u s\n", late.name.c_str(),
                     kOffLoopAnswerSeconds);
        finish_error(late.request, 504, "command `" + late.name + "` did not finish in time");
        return G_SOURCE_REMOVE;
      },
      timed_out, [](gpointer data) { delete static_cast<std::shared_ptr<PendingRequest>*>(data); });
  const CommandTable& commands = shell.commands;
  run_off_loop(lane, [&commands, name, body, text_body, query = std::move(query), pending]() -> MainLoopStep {
    std::optional<Reply> reply;
    dispatch_call(commands, name, {read_body(body), text_body, query}, [&reply](Reply r) { reply = std::move(r); });
    auto answer = std::make_shared<Answer>(answer_for(reply ? std::move(*reply) : Reply::failure("no reply")));
    return [pending, answer] {
      if (pending->answered) {
        drop_answer(*answer);
        return;
      }
      pending->answered = true;
      if (pending->timer) g_source_remove(pending->timer);
      send_answer(pending->request, *answer);
    };
  });
}

void serve_command(Shell& shell, WebKitURISchemeRequest* request, const std::string& name, std::string query) {
  if (!from_main_page(shell, request)) {
    finish_error(request, 403, "permission denied: command `" + name + "` is not allowed for this page");
    return;
  }
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  if (!method || std::strcmp(method, "POST") != 0) {
    finish_error(request, 405, "commands are called with POST");
    return;
  }
  GInputStream* body = webkit_uri_scheme_request_get_http_body(request);
  Lane lane = shell.commands.lane_of(name);
  if (lane != Lane::MainLoop) {
    serve_off_loop(shell, request, name, body, is_text_body(request), std::move(query), lane);
    return;
  }
  g_object_ref(request);
  dispatch_call(shell.commands, name, {read_body(body), is_text_body(request), std::move(query)},
                [request](Reply reply) {
                  send_reply(request, std::move(reply));
                  g_object_unref(request);
                });
}

// Counts the stream among the running ones until WebKit lets it go.
void count_file_stream(Shell& shell, GInputStream* stream) {
  ++shell.file_streams;
  g_object_weak_ref(
      G_OBJECT(stream), [](gpointer data, GObject*) { --static_cast<Shell*>(data)->file_streams; }, &shell);
}

void serve_file(Shell& shell, WebKitURISchemeRequest* request, const std::string& text) {
  if (!from_main_page(shell, request)) {
    finish_error(request, 403, "permission denied");
    return;
  }
  auto named = path_from_text(text);
  if (!named) {
    finish_error(request, 400, "bad file path");
    return;
  }
  if (shell.file_streams >= kMaxFileStreams) {
    finish_error(request, 503, "too many file streams");
    return;
  }
  const std::string& path = *named;
  FoundFile found = FoundFile::at(path);
  Admission admission = shell.grants.admit(path, found);
  if (admission != Admission::Allowed) {
    finish_error(request, 403, admission == Admission::NotChosen ? kFileNotChosen : kFileChanged);
    return;
  }
  if (!is_pdf_file(found, path)) {
    bool exists = found.error() == 0;
    finish_error(request, exists ? 403 : 404, exists ? "not a pdf file" : "file not found");
    return;
  }
  FileHandle file = found.open_for_reading();
  if (!file) {
    finish_error(request, 500, os_error_text(errno));
    return;
  }
  GInputStream* stream = g_unix_input_stream_new(file.release(), TRUE);
  count_file_stream(shell, stream);
  finish_stream(request, stream, static_cast<gint64>(found.size()), 200, "application/pdf");
  g_object_unref(stream);
}

void serve_asset(WebKitURISchemeRequest* request, const std::string& path) {
  std::string relative = path == "/" ? "/index.html" : path;
  bool escapes = relative.find("/../") != std::string::npos || relative.find("/./") != std::string::npos ||
                 relative.find("//") != std::string::npos ||
                 (relative.size() >= 3 && relative.compare(relative.size() - 3, 3, "/..") == 0);
  std::string resource = std::string(kResourceRoot) + "/ui" + relative;
  GBytes* bytes = escapes ? nullptr : g_resources_lookup_data(resource.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  if (!bytes) {
    finish_text(request, 404, "not found", "text/plain; charset=utf-8");
    return;
  }
  finish_bytes(request, bytes, 200, content_type_for(relative));
}

void on_request(WebKitURISchemeRequest* request, gpointer data) {
  Shell& shell = *static_cast<Shell*>(data);
  GUri* uri = g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_ENCODED, nullptr);
  if (!uri || g_strcmp0(g_uri_get_host(uri), "app") != 0) {
    if (uri) g_uri_unref(uri);
    finish_text(request, 404, "not found", "text/plain; charset=utf-8");
    return;
  }
  gchar* decoded = g_uri_unescape_string(g_uri_get_path(uri), nullptr);
  std::string query = g_uri_get_query(uri) ? g_uri_get_query(uri) : "";
  g_uri_unref(uri);
  std::string path = decoded ? decoded : "";
  g_free(decoded);
  if (!decoded) {
    finish_text(request, 400, "bad path", "text/plain; charset=utf-8");
  } else if (starts_with(path, kIpcPrefix)) {
    serve_command(shell, request, path.substr(std::strlen(kIpcPrefix)), std::move(query));
  } else if (starts_with(path, kFilePrefix)) {
    serve_file(shell, request, path.substr(std::strlen(kFilePrefix)));
  } else {
    serve_asset(request, path);
  }
}

}  // namespace

void register_uri_scheme(Shell& shell, WebKitWebContext* context) {
  webkit_web_context_register_uri_scheme(context, kScheme, on_request, &shell, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
}

}  // namespace lirrow
