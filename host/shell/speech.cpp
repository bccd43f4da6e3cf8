// Reading aloud through the desktop's speech service (speech-dispatcher). The
// page sends one sentence at a time with its mark; the service's reports come
// back as the page event `speech` {kind, message, mark?}: kind `start`, `mark`,
// `end`, `cancel`, `pause`, `resume`. The connection is made on the first call
// (the service may be started for it, which takes a moment), on the speech
// lane, and made again after a call found it broken; the voices are listed
// over a connection of their own, beside it.
#include <csignal>
#include <mutex>

#include <glib.h>
#include <libspeechd.h>

#include "shell.h"
#include "speech_text.h"

namespace lirrow {
namespace {

struct Speech {
  Shell* shell = nullptr;
  // Used on the speech lane only; the service's reports come on its own thread.
  SPDConnection* connection = nullptr;
  std::string voice;
  std::string language;
  int rate = 0;
};

Speech& speech() {
  static Speech state;
  return state;
}

struct Report {
  std::string kind;
  size_t message;
  std::string mark;
};

void report(Report* r) {
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) {
        auto& r = *static_cast<Report*>(data);
        Json payload = {{"kind", r.kind}, {"message", r.message}};
        if (!r.mark.empty()) payload["mark"] = r.mark;
        if (speech().shell) emit_event(*speech().shell, "speech", payload);
        return G_SOURCE_REMOVE;
      },
      r, [](gpointer data) { delete static_cast<Report*>(data); });
}

const char* kind_of(SPDNotificationType type) {
  switch (type) {
    case SPD_EVENT_BEGIN: return "start";
    case SPD_EVENT_END: return "end";
    case SPD_EVENT_CANCEL: return "cancel";
    case SPD_EVENT_PAUSE: return "pause";
    case SPD_EVENT_RESUME: return "resume";
    case SPD_EVENT_INDEX_MARK: return "mark";
  }
  return "unknown";
}

void on_state(size_t message, size_t, SPDNotificationType type) { report(new Report{kind_of(type), message, {}}); }

void on_mark(size_t message, size_t, SPDNotificationType, char* mark) {
  report(new Report{"mark", message, mark ? mark : ""});
}

void drop_connection(Speech& s) {
  if (s.connection) spd_close(s.connection);
  s.connection = nullptr;
  s.voice.clear();
  s.language.clear();
  s.rate = 0;
}

// The connection, made now if there is none; null with `error` set when the
// service cannot be reached.
SPDConnection* connection(Speech& s, std::string* error) {
  if (s.connection) return s.connection;
  // A service that ends between two calls would otherwise end the program
  // with the write to its socket.
  std::signal(SIGPIPE, SIG_IGN);
  char* why = nullptr;
  SPDConnection* c = spd_open2(kAppName, "reader", "main", SPD_MODE_THREADED, nullptr, 1, &why);
  if (!c) {
    *error = why ? why : "the speech service cannot be reached";
    g_free(why);
    return nullptr;
  }
  c->callback_begin = on_state;
  c->callback_end = on_state;
  c->callback_cancel = on_state;
  c->callback_pause = on_state;
  c->callback_resume = on_state;
  c->callback_im = on_mark;
  if (spd_set_notification_on(c, SPD_ALL) != 0 || spd_set_data_mode(c, SPD_DATA_SSML) != 0) {
    spd_close(c);
    *error = "the speech service refused its settings";
    return nullptr;
  }
  s.connection = c;
  return c;
}

Reply unavailable(const std::string& error) { return Reply::failure("speech service unavailable: " + error); }

// On a connection of its own: the list of thousands of voice variants takes
// the service's answer about a second, through which a stop on the reading
// connection would otherwise wait.
Reply list_voices() {
  std::signal(SIGPIPE, SIG_IGN);
  char* why = nullptr;
  SPDConnection* c = spd_open2(kAppName, "voices", "main", SPD_MODE_SINGLE, nullptr, 1, &why);
  if (!c) {
    std::string error = why ? why : "the speech service cannot be reached";
    g_free(why);
    return unavailable(error);
  }
  SPDVoice** voices = spd_list_synthesis_voices(c);
  spd_close(c);
  if (!voices) return unavailable("no voice list");
  std::vector<ServiceVoice> found;
  for (SPDVoice** v = voices; *v; ++v) {
    found.push_back(
        {(*v)->name ? (*v)->name : "", (*v)->language ? (*v)->language : "", (*v)->variant ? (*v)->variant : ""});
  }
  free_spd_voices(voices);
  return Reply::json({{"voices", voice_list(found)}});
}

// Sets what differs from the last sentence's voice, language and rate.
bool apply_voice(Speech& s, SPDConnection* c, const std::string& voice, const std::string& language, int rate) {
  if (!language.empty() && language != s.language) {
    if (spd_set_language(c, language.c_str()) != 0) return false;
    s.language = language;
    s.voice.clear();  // a language picks that language's default voice
  }
  if (!voice.empty() && voice != s.voice) {
    if (spd_set_synthesis_voice(c, voice.c_str()) != 0) return false;
    s.voice = voice;
  }
  if (rate != s.rate) {
    if (spd_set_voice_rate(c, rate) != 0) return false;
    s.rate = rate;
  }
  return true;
}

Reply say(Speech& s, const Json& a) {
  std::string error;
  SPDConnection* c = connection(s, &error);
  if (!c) return unavailable(error);
  std::string voice = member_or<std::string>(a, "voice", "");
  std::string language = member_or<std::string>(a, "language", "");
  int rate = rate_for_speed(member_or<double>(a, "speed", 1.0));
  if (!apply_voice(s, c, voice, language, rate)) {
    drop_connection(s);
    return Reply::failure("the voice could not be set");
  }
  std::vector<MarkedText> pieces;
  for (const auto& part : a["parts"])
    pieces.push_back({part["mark"].get<std::string>(), part["text"].get<std::string>()});
  std::string ssml = sentence_ssml(pieces);
  int message = spd_say(c, SPD_TEXT, ssml.c_str());
  if (message < 0) {
    // A broken connection: the next call makes a new one.
    drop_connection(s);
    return Reply::failure("the speech service did not take the sentence");
  }
  return Reply::json({{"message", message}});
}

Reply stop(Speech& s) {
  if (s.connection && spd_cancel(s.connection) != 0) drop_connection(s);
  return Reply::json(nullptr);
}

}  // namespace

void end_speech() {
  // After this the service's thread is gone: no report comes for a shell that is no more.
  drop_connection(speech());
  speech().shell = nullptr;
}

void register_speech(Shell& shell) {
  speech().shell = &shell;
  // `speech_voices` → {voices: [{name, language}]}, or a failure naming why the
  // service is unavailable (the page then speaks with the web view's voices).
  shell.commands.add_sync(
      "speech_voices", {}, [](const Json&) { return list_voices(); }, Lane::Files);
  // `speech_say {parts: [{mark, text}], voice?, language?, speed?}` →
  // {message}: one sentence, queued after what is being spoken; each part's
  // mark is reported when the voice reaches it.
  shell.commands.add_sync(
      "speech_say",
      {array_of("parts", object_with("", {{"mark", ArgType::Text}, {"text", ArgType::Text}})),
       {"voice", ArgType::Text, false},
       {"language", ArgType::Text, false},
       {"speed", ArgType::Number, false}},
      [](const Json& a) { return say(speech(), a); }, Lane::Speech);
  // `speech_stop`: what is being spoken and what waits are dropped.
  shell.commands.add_sync(
      "speech_stop", {}, [](const Json&) { return stop(speech()); }, Lane::Speech);
}

}  // namespace lirrow
