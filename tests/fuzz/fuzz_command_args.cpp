// Command arguments: the hand-written reader of request bodies must give
// exactly nlohmann-json's result, and every shape check must answer.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "command_json.h"
#include "command_table.h"

// Feeds each input to both parsers and traps when they differ, first on whether the text is
// accepted, then on the value. Only input that both accept goes on to the shape checks and the
// reply writer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using lirrow::Json;
  std::string_view body(reinterpret_cast<const char*>(data), size);
  Json fast = lirrow::parse_command_args(body);
  // With exceptions turned off, malformed text such as a lone "{" yields a discarded value instead
  // of a throw, so refusals can be compared too.
  Json full = Json::parse(body, nullptr, false);
  if (fast.is_discarded() != full.is_discarded()) __builtin_trap();
  if (!fast.is_discarded() && fast != full) __builtin_trap();
  if (fast.is_discarded()) return 0;
  using lirrow::ArgSpec;
  using lirrow::ArgType;
  // Static, so the shapes are built on the first run and reused by later ones.
  static const std::vector<ArgSpec> shapes[] = {
      {{"content", ArgType::String}, {"ifUnchanged", ArgType::Bool, false}},
      {{"path", ArgType::Path}, {"offset", ArgType::UInt64}, {"len", ArgType::UInt64}, {"version", ArgType::Text, false}},
      {lirrow::array_of("filters", lirrow::object_with("", {{"name", ArgType::Text}, {"extensions", ArgType::Array}}), false)},
  };
  // The answer is ignored because arbitrary JSON may or may not fit a shape; a crash or an
  // escaping exception is what ends the run.
  for (const auto& shape : shapes) lirrow::check_args("fuzz", shape, fast);
  lirrow::dump_reply(fast);
  return 0;
}
