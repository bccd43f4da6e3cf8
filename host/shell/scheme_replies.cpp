#include "scheme_replies.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include <sys/socket.h>

#include <gio/gunixinputstream.h>
#include <libsoup/soup.h>

#include "fs_util.h"

namespace lirrow {
namespace {

struct ContentType {
  const char* extension;
  const char* type;
};

constexpr ContentType kContentTypes[] = {
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".json", "application/json; charset=utf-8"},
    {".wasm", "application/wasm"},
    {".svg", "image/svg+xml"},
    {".png", "image/png"},
    {".ttf", "font/ttf"},
    {".otf", "font/otf"},
};

// Every response carries the interface's content policy; it binds the
// interface document and its PDF worker. Scripts, workers, styles, fonts and
// connections stay within the program's own origin; no inline script, no
// eval. WebAssembly may compile (PDF.js's image decoders), and pictures may be
// data or blob URLs (thumbnails, decoded images).
constexpr const char* kContentPolicy =
    "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; worker-src 'self'; style-src 'self'; "
    "font-src 'self' data:; img-src 'self' data: blob:; connect-src 'self'; object-src 'none'; "
    "base-uri 'none'; form-action 'none'; frame-src 'none'";

std::string json_text(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

int status_of(Reply::ErrorKind kind) {
  switch (kind) {
    case Reply::ErrorKind::Argument: return 400;
    case Reply::ErrorKind::Permission: return 403;
    case Reply::ErrorKind::UnknownCommand: return 404;
    case Reply::ErrorKind::Command: return 500;
  }
  return 500;
}

Answer json_answer(int status, const std::string& text) {
  return {status, g_bytes_new(text.data(), text.size()), "application/json; charset=utf-8"};
}

Answer error_answer(int status, const std::string& message) {
  return json_answer(status, json_text({{"error", message}}));
}

// Hands the buffer over without copying it (a store text, a chunk of up to 32 MiB).
template <class Buffer>
GBytes* bytes_owning(Buffer buffer) {
  auto* owned = new Buffer(std::move(buffer));
  return g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer p) { delete static_cast<Buffer*>(p); }, owned);
}

// A thread writes the pieces into one end of a socket pair while WebKit reads
// the other: only what the socket holds waits in memory. When WebKit lets go
// of its end, the write fails (no SIGPIPE) and the thread ends.
GInputStream* stream_of(std::function<std::string()> pieces) {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return g_memory_input_stream_new();
  auto* job = new std::pair<int, std::function<std::string()>>(ends[1], std::move(pieces));
  g_thread_unref(g_thread_new(
      "reply-stream",
      [](gpointer data) -> gpointer {
        std::unique_ptr<std::pair<int, std::function<std::string()>>> job(
            static_cast<std::pair<int, std::function<std::string()>>*>(data));
        FileHandle out(job->first);
        for (std::string piece = job->second(); !piece.empty(); piece = job->second()) {
          size_t sent = 0;
          while (sent < piece.size()) {
            ssize_t n = send(out.get(), piece.data() + sent, piece.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return nullptr;
            sent += static_cast<size_t>(n);
          }
        }
        return nullptr;
      },
      job));
  return g_unix_input_stream_new(ends[0], TRUE);
}

}  // namespace

const char* content_type_for(const std::string& path) {
  for (const auto& entry : kContentTypes) {
    size_t n = std::strlen(entry.extension);
    if (path.size() >= n && path.compare(path.size() - n, n, entry.extension) == 0) return entry.type;
  }
  return "application/octet-stream";
}

void finish_stream(WebKitURISchemeRequest* request, GInputStream* stream, gint64 length, int status,
                   const char* content_type) {
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, length);
  webkit_uri_scheme_response_set_status(response, status, nullptr);
  webkit_uri_scheme_response_set_content_type(response, content_type);
  // Headers set here replace the whole set, the content type included.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", content_type);
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  soup_message_headers_append(headers, "Content-Security-Policy", kContentPolicy);
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

void finish_bytes(WebKitURISchemeRequest* request, GBytes* bytes, int status, const char* content_type) {
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  finish_stream(request, stream, static_cast<gint64>(g_bytes_get_size(bytes)), status, content_type);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

void finish_text(WebKitURISchemeRequest* request, int status, const std::string& text, const char* type) {
  finish_bytes(request, g_bytes_new(text.data(), text.size()), status, type);
}

void finish_error(WebKitURISchemeRequest* request, int status, const std::string& message) {
  finish_text(request, status, json_text({{"error", message}}), "application/json; charset=utf-8");
}

Answer answer_for(Reply reply) {
  switch (reply.kind) {
    case Reply::Kind::Json: return json_answer(200, json_text(reply.value));
    case Reply::Kind::Text: return {200, bytes_owning(std::move(reply.text)), "text/plain; charset=utf-8"};
    case Reply::Kind::Bytes: return {200, bytes_owning(std::move(reply.bytes)), "application/octet-stream"};
    case Reply::Kind::Stream:
      return {200, nullptr, "application/json; charset=utf-8", stream_of(std::move(reply.pieces))};
    case Reply::Kind::Error: return error_answer(status_of(reply.error_kind), reply.error);
  }
  return error_answer(500, "no reply");
}

void send_answer(WebKitURISchemeRequest* request, Answer answer) {
  if (answer.stream) {
    finish_stream(request, answer.stream, -1, answer.status, answer.content_type);
    g_object_unref(answer.stream);
    return;
  }
  finish_bytes(request, answer.body, answer.status, answer.content_type);
}

void drop_answer(Answer answer) {
  if (answer.stream) g_object_unref(answer.stream);
  if (answer.body) g_bytes_unref(answer.body);
}

void send_reply(WebKitURISchemeRequest* request, Reply reply) { send_answer(request, answer_for(std::move(reply))); }

}  // namespace lirrow
