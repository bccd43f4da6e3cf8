// Replies on the program's scheme: their status, headers (the interface's
// content policy among them) and bodies, whole or streamed, and a command's
// Reply turned into one.
#pragma once

#include <string>

#include <webkit2/webkit2.h>

#include "command_table.h"

namespace lirrow {

// The type an interface asset is served as, by the end of its name.
const char* content_type_for(const std::string& path);

// Finishes the request with `stream` as its body (`length` bytes, -1 when not
// known); the stream stays the caller's.
void finish_stream(WebKitURISchemeRequest* request, GInputStream* stream, gint64 length, int status,
                   const char* content_type);
// Finishes the request with `bytes` as its body, and releases them.
void finish_bytes(WebKitURISchemeRequest* request, GBytes* bytes, int status, const char* content_type);
void finish_text(WebKitURISchemeRequest* request, int status, const std::string& text, const char* type);
// {"error": message} as JSON.
void finish_error(WebKitURISchemeRequest* request, int status, const std::string& message);

// A reply made ready to send: the body, its status and type. Made on a worker
// for the commands that run off the main loop, which then only sends it.
struct Answer {
  int status = 200;
  GBytes* body = nullptr;
  const char* content_type = "application/json; charset=utf-8";
  // Instead of `body`: a reply sent as it is made.
  GInputStream* stream = nullptr;
};

Answer answer_for(Reply reply);
// Sends the answer and releases it.
void send_answer(WebKitURISchemeRequest* request, Answer answer);
// Releases an answer that is not sent.
void drop_answer(Answer answer);
void send_reply(WebKitURISchemeRequest* request, Reply reply);

}  // namespace lirrow
