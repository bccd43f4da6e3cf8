// The country lookup behind the interface's first guess of its language: one
// GET of a plain-text trace service (a third party's address) whose answer
// holds a "loc=XX" line. The page reads the line; the host only fetches,
// bounded in size and, as a whole (connection, headers and body), in time.
// LIRROW_NO_COUNTRY_LOOKUP=1 turns it off: the command then fails at once.
#include <libsoup/soup.h>

#include "shell.h"

namespace lirrow {
namespace {

constexpr gsize kTraceMaxBytes = 16 * 1024;
constexpr guint kTraceTimeoutSeconds = 3;

// A build setting; LIRROW_TRACE_URL replaces it (the tests serve their own answer).
std::string trace_url() {
  const char* url = g_getenv("LIRROW_TRACE_URL");
  return url && *url ? url : LIRROW_DEFAULT_TRACE_URL;
}

bool lookup_turned_off() {
  const char* off = g_getenv("LIRROW_NO_COUNTRY_LOOKUP");
  return off && *off && g_strcmp0(off, "0") != 0;
}

// One session for every lookup of the run.
SoupSession* session() {
  static SoupSession* shared = soup_session_new_with_options("timeout", kTraceTimeoutSeconds, nullptr);
  return shared;
}

struct TraceRequest {
  Responder respond;
  // Cancelled when the whole lookup has taken kTraceTimeoutSeconds: a server
  // that trickles its answer byte by byte never resets an idle timeout.
  GCancellable* cancellable = g_cancellable_new();
  guint deadline = 0;
  GInputStream* body = nullptr;
  char buffer[kTraceMaxBytes];
};

void finish(TraceRequest* request, Reply reply) {
  if (request->deadline) g_source_remove(request->deadline);
  request->respond(std::move(reply));
  if (request->body) g_object_unref(request->body);
  g_object_unref(request->cancellable);
  delete request;
}

Reply failure_of(GError* error) {
  Reply reply = Reply::failure(std::string("country lookup failed: ") + error->message);
  g_error_free(error);
  return reply;
}

void on_body_read(GObject* source, GAsyncResult* result, gpointer data) {
  auto* request = static_cast<TraceRequest*>(data);
  gsize length = 0;
  GError* error = nullptr;
  if (!g_input_stream_read_all_finish(G_INPUT_STREAM(source), result, &length, &error)) {
    finish(request, failure_of(error));
    return;
  }
  char* text = g_utf8_make_valid(request->buffer, static_cast<gssize>(length));
  Reply reply = Reply::json(std::string(text));
  g_free(text);
  finish(request, std::move(reply));
}

// Whatever the status, the body is the answer; only its first kTraceMaxBytes are read.
void on_sent(GObject* source, GAsyncResult* result, gpointer data) {
  auto* request = static_cast<TraceRequest*>(data);
  GError* error = nullptr;
  request->body = soup_session_send_finish(SOUP_SESSION(source), result, &error);
  if (!request->body) {
    finish(request, failure_of(error));
    return;
  }
  g_input_stream_read_all_async(request->body, request->buffer, sizeof request->buffer, G_PRIORITY_DEFAULT,
                                request->cancellable, on_body_read, request);
}

}  // namespace

void register_country_trace(Shell& shell) {
  shell.commands.add({"country_trace", {}, [](const Json&, std::string, Responder respond) {
                        if (lookup_turned_off()) {
                          respond(Reply::failure("country lookup turned off"));
                          return;
                        }
                        SoupMessage* message = soup_message_new("GET", trace_url().c_str());
                        if (!message) {
                          respond(Reply::failure("country lookup failed: bad trace address"));
                          return;
                        }
                        auto* request = new TraceRequest;
                        request->respond = std::move(respond);
                        request->deadline = g_timeout_add_seconds(
                            kTraceTimeoutSeconds,
                            [](gpointer data) {
                              auto* late = static_cast<TraceRequest*>(data);
                              late->deadline = 0;
                              g_cancellable_cancel(late->cancellable);
                              return G_SOURCE_REMOVE;
                            },
                            request);
                        soup_session_send_async(session(), message, G_PRIORITY_DEFAULT, request->cancellable, on_sent,
                                                request);
                        g_object_unref(message);
                      }});
}

}  // namespace lirrow
