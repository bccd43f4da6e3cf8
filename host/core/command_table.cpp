/*
 * Holds the commands by name and runs them: dispatch looks the name up, checks the arguments
 * against the declared shape, and only then calls the handler, which can therefore read required
 * arguments without testing for them. The checks recurse through nested objects and arrays and
 * hand back the first problem as text, an empty string meaning that all fits. Handlers that return
 * a reply are wrapped into the responder form the table stores. The map has no lock, so adding
 * commands must be finished before other threads look anything up.
 */
#include "command_table.h"

#include <cstdio>

#include "path_text.h"

namespace lirrow {
namespace {

bool is_text(const Json& value) {
  return value.is_string() && value.get_ref<const std::string&>().find('\0') == std::string::npos;
}

bool has_type(const Json& value, ArgType type) {
  switch (type) {
    case ArgType::String: return value.is_string();
    case ArgType::Text: return is_text(value);
    case ArgType::Path: return is_text(value) && path_from_text(value.get_ref<const std::string&>()).has_value();
    // The JSON library keeps signed and unsigned integers apart, and a value built from an int is
    // signed even when positive. Both forms of 5 pass, while -1 and the floating-point 5.0 are
    // refused.
    case ArgType::UInt64: return value.is_number_unsigned() || (value.is_number_integer() && value.get<int64_t>() >= 0);
    case ArgType::Int64: return value.is_number_integer();
    case ArgType::Number: return value.is_number();
    case ArgType::Bool: return value.is_boolean();
    case ArgType::Array: return value.is_array();
    case ArgType::Object: return value.is_object();
  }
  return false;
}

// The words complete "expected ..." in check_value's message, so each needs its article.
const char* type_name(ArgType type) {
  switch (type) {
    case ArgType::String: return "a string";
    case ArgType::Text: return "a string without NUL characters";
    case ArgType::Path: return "a local path or file URL without NUL characters";
    case ArgType::UInt64: return "a non-negative integer";
    case ArgType::Int64: return "an integer";
    case ArgType::Number: return "a number";
    case ArgType::Bool: return "a boolean";
    case ArgType::Array: return "an array";
    case ArgType::Object: return "an object";
  }
  return "?";
}

}  // namespace

Reply Reply::json(Json v) {
  Reply r;
  r.kind = Kind::Json;
  r.value = std::move(v);
  return r;
}

Reply Reply::plain_text(std::string t) {
  Reply r;
  r.kind = Kind::Text;
  r.text = std::move(t);
  return r;
}

Reply Reply::raw(std::vector<uint8_t> b) {
  Reply r;
  r.kind = Kind::Bytes;
  r.bytes = std::move(b);
  return r;
}

Reply Reply::stream(std::function<std::string()> pieces) {
  Reply r;
  r.kind = Kind::Stream;
  r.pieces = std::move(pieces);
  return r;
}

Reply Reply::failure(std::string message, ErrorKind kind) {
  Reply r;
  r.kind = Kind::Error;
  r.error = std::move(message);
  r.error_kind = kind;
  return r;
}

// A command added under a name already in the table replaces the earlier one.
void CommandTable::add(Command command) {
  std::string name = command.name;
  commands_[name] = std::move(command);
}

void CommandTable::add_sync(std::string name, std::vector<ArgSpec> args, std::function<Reply(const Json&)> handler,
                            Lane lane) {
  add({std::move(name), std::move(args),
       [handler = std::move(handler)](const Json& a, const std::string&, const Responder& respond) {
         // The handler returns before respond is called, so if it throws, nothing has been
         // answered yet and dispatch's catch can still send the one reply.
         respond(handler(a));
       },
       lane});
}

void CommandTable::add_text_sync(std::string name, std::vector<ArgSpec> args,
                                 std::function<Reply(const Json&, std::string)> handler, Lane lane) {
  add({std::move(name), std::move(args),
       [handler = std::move(handler)](const Json& a, std::string text, const Responder& respond) {
         // The body is moved on, not copied, since a text can be large.
         respond(handler(a, std::move(text)));
       },
       lane, TakesText::Yes});
}

Lane CommandTable::lane_of(const std::string& name) const {
  auto it = commands_.find(name);
  // An unknown name still needs a lane, because it is dispatch that answers it with an error.
  return it == commands_.end() ? Lane::MainLoop : it->second.lane;
}

TakesText CommandTable::takes_text(const std::string& name) const {
  auto it = commands_.find(name);
  return it == commands_.end() ? TakesText::No : it->second.takes_text;
}

ArgSpec array_of(std::string name, ArgSpec element, bool required) {
  // The empty braces are the members; leaving them empty is what makes check_value go on to the
  // element shape.
  return {std::move(name), ArgType::Array, required, {}, {std::move(element)}};
}

ArgSpec object_with(std::string name, std::vector<ArgSpec> members, bool required) {
  return {std::move(name), ArgType::Object, required, std::move(members), {}};
}

namespace {

std::string refusal(const std::string& command, const std::string& where, const std::string& why) {
  return "invalid args `" + where + "` for command `" + command + "`: " + why;
}

// Declared ahead because check_value and check_members call each other, one level of nesting at a
// time.
std::string check_members(const std::string& command, const std::string& prefix, const std::vector<ArgSpec>& shape,
                          const Json& object);

// Why the value at `where` (an argument, "filters[0].name") does not fit the shape `arg` asks for.
std::string check_value(const std::string& command, const std::string& where, const ArgSpec& arg, const Json& value) {
  // The type comes first: the member lookup and the indexing below rely on the value being an
  // object or an array.
  if (!has_type(value, arg.type)) return refusal(command, where, std::string("expected ") + type_name(arg.type));
  if (!arg.members.empty()) return check_members(command, where + ".", arg.members, value);
  if (!arg.element.empty()) {
    // Stops at the first element that does not fit. For `ranges` =
    // [{"offset":0,"len":10},{"offset":5}], element 1 is checked under the prefix "ranges[1].",
    // and the refusal names `ranges[1].len` as missing.
    for (size_t i = 0; i < value.size(); ++i) {
      std::string problem = check_value(command, where + "[" + std::to_string(i) + "]", arg.element.front(), value[i]);
      if (!problem.empty()) return problem;
    }
  }
  return {};
}

std::string check_members(const std::string& command, const std::string& prefix, const std::vector<ArgSpec>& shape,
                          const Json& object) {
  for (const auto& arg : shape) {
    auto it = object.find(arg.name);
    // Null counts as absent: it fails a required argument and skips the type check of an optional
    // one, so handlers must read optional ones with null in mind, as member_or does. Members the
    // shape does not list are not looked at.
    if (it == object.end() || it->is_null()) {
      if (arg.required) return refusal(command, prefix + arg.name, "missing");
      continue;
    }
    std::string problem = check_value(command, prefix + arg.name, arg, *it);
    if (!problem.empty()) return problem;
  }
  return {};
}

}  // namespace

std::string check_args(const std::string& command, const std::vector<ArgSpec>& shape, const Json& args) {
  // Needed even for a command without arguments, whose empty shape would let anything through. A
  // body that was not JSON arrives as a discarded value and is refused here.
  if (!args.is_object()) return "invalid args for command " + command + ": arguments must be an object";
  return check_members(command, "", shape, args);
}

void CommandTable::dispatch(const std::string& name, const Json& args, const Responder& respond,
                            std::string text) const {
  auto it = commands_.find(name);
  if (it == commands_.end()) {
    respond(Reply::failure("unknown command `" + name + "`", Reply::ErrorKind::UnknownCommand));
    return;
  }
  std::string problem = check_args(name, it->second.args, args);
  if (!problem.empty()) {
    respond(Reply::failure(problem, Reply::ErrorKind::Argument));
    return;
  }
  try {
    // Only what is thrown during this call is caught. A handler must not throw once it has
    // responded, or the catch would send a second reply.
    it->second.handler(args, std::move(text), respond);
  } catch (const std::exception& e) {
    // The library's text means nothing to the page; it goes to the log.
    std::fprintf(stderr, "command `%s` failed: %s\n", name.c_str(), e.what());
    respond(Reply::failure("command `" + name + "` failed"));
  }
}

std::vector<std::string> CommandTable::names() const {
  std::vector<std::string> result;
  // The map is ordered, so the names come out sorted.
  for (const auto& [name, _] : commands_) result.push_back(name);
  return result;
}

}  // namespace lirrow
