// The named commands the interface calls: one table of name, argument shape and
// handler. Every call gets exactly one reply.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace lirrow {

using Json = nlohmann::json;

// Text handed on to the system (a title, a URL) is `Text`: the system reads a
// string only up to a NUL character, so text holding one is refused. `Path` is
// such a text that names a local file: a path, or a file URL (path_from_text).
enum class ArgType { String, Text, Path, UInt64, Int64, Number, Bool, Array, Object };

struct ArgSpec {
  std::string name;
  ArgType type;
  bool required = true;
  // An object's members, checked like the arguments themselves.
  std::vector<ArgSpec> members = {};
  // An array's element shape (one entry, its name unused); empty: any elements.
  std::vector<ArgSpec> element = {};
};

// An array argument each of whose elements fits `element`.
ArgSpec array_of(std::string name, ArgSpec element, bool required = true);

// An object argument whose members fit `members`; other members are ignored.
ArgSpec object_with(std::string name, std::vector<ArgSpec> members, bool required = true);

// A member of an object the argument check has passed, or `fallback` when it is
// missing or null (which the check lets through for optional members).
template <class T>
T member_or(const Json& object, const std::string& name, T fallback) {
  auto it = object.find(name);
  return it == object.end() || it->is_null() ? fallback : it->template get<T>();
}

struct Reply {
  // Text: UTF-8 text sent as it is, not as JSON (the store's text).
  // Stream: JSON text made piece by piece as it is sent (`pieces` gives the
  // next, empty at the end), for replies too large to hold whole.
  enum class Kind { Json, Text, Bytes, Stream, Error };
  // Who refused a call: the command itself, the shell's argument check, the
  // shell's permission check, or no such command.
  enum class ErrorKind { Command, Argument, Permission, UnknownCommand };

  Kind kind = Kind::Json;
  Json value;
  std::string text;
  std::vector<uint8_t> bytes;
  std::function<std::string()> pieces;
  ErrorKind error_kind = ErrorKind::Command;
  std::string error;

  static Reply json(Json v);
  static Reply plain_text(std::string t);
  static Reply raw(std::vector<uint8_t> b);
  static Reply stream(std::function<std::string()> pieces);
  static Reply failure(std::string message, ErrorKind kind = ErrorKind::Command);
};

using Responder = std::function<void(Reply)>;
// A handler answers through the responder exactly once, now or later (dialogs).
// `text` is the request's body for a command that takes one (TakesText::Yes),
// empty for the others.
using Handler = std::function<void(const Json& args, std::string text, Responder respond)>;

// Whether a command takes a text as its request's body, passed on as it is
// (the store's text: a large text is never read as JSON on its way in). Its
// arguments then travel beside the body, not in it.
enum class TakesText { No, Yes };

// Where a command runs. Commands that touch files may wait on the file system
// (another program holding the store's lock, a hung network mount, a large
// file), so they run on worker threads and their replies come back to the main
// loop: the store's commands one at a time, in order (the store file's state is
// theirs alone), the PDF file commands side by side, text recognition one page
// at a time on a thread of the lowest priority. Their handlers answer at once.
// The speech service's commands one at a time, in order (a start may wait for
// the service to be started, and a stop must not overtake the sentence before it).
enum class Lane { MainLoop, Store, Files, Speech, Recognition };

struct Command {
  std::string name;
  std::vector<ArgSpec> args;
  Handler handler;
  Lane lane = Lane::MainLoop;
  TakesText takes_text = TakesText::No;
};

class CommandTable {
 public:
  void add(Command command);
  // Adds a handler that answers at once.
  void add_sync(std::string name, std::vector<ArgSpec> args, std::function<Reply(const Json&)> handler,
                Lane lane = Lane::MainLoop);

  // Adds a handler that takes a text body and answers at once.
  void add_text_sync(std::string name, std::vector<ArgSpec> args,
                     std::function<Reply(const Json&, std::string)> handler, Lane lane);

  // Where the command runs; the main loop for a name the table does not hold.
  Lane lane_of(const std::string& name) const;
  // Whether the command takes a text body; No for a name the table does not hold.
  TakesText takes_text(const std::string& name) const;

  // Checks the arguments against the command's shape, then runs it.
  void dispatch(const std::string& name, const Json& args, const Responder& respond, std::string text = {}) const;

  std::vector<std::string> names() const;

 private:
  std::map<std::string, Command> commands_;
};

// Why the arguments do not fit the shape, or empty when they do.
std::string check_args(const std::string& command, const std::vector<ArgSpec>& shape, const Json& args);

}  // namespace lirrow
