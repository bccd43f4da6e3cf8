/*
 * Checks the program's JSON reader and writer against nlohmann-json, which supplies the expected
 * result for each input. The first test parses a list of request bodies both ways, good ones and
 * broken ones, and the second writes a list of values both ways. No expected output is written by
 * hand, so a new case needs just its input.
 */
#include "command_json.h"

#include <gtest/gtest.h>

using namespace lirrow;

namespace {

// With exceptions turned off a bad body comes back as a discarded value, so a refusal can be
// compared like any other result.
Json nlohmann_args(const std::string& body) { return Json::parse(body, nullptr, false); }

}  // namespace

// The fast road and nlohmann-json agree on every body: the same value, or both
// refuse it.
TEST(CommandJson, ReadsArgumentsAsNlohmannJsonDoes) {
  const std::string bodies[] = {
      "{}",
      " { } ",
      R"({"content":"{\"progress\":{\"a.pdf|1\":{\"page\":3}}}"})",
      R"({"path":"/home/u/红楼梦 كتاب.pdf","offset":0,"len":1048576})",
      R"({"content":"x","ifUnchanged":true})",
      R"({"a":false,"b":null,"c":-0,"d":1.5e3,"e":-12,"f":18446744073709551615,"g":18446744073709551616})",
      R"({"e":"\" \\ \/ \b \f \n \r \t \u00e9 \ud83d\ude00"})",
      R"({"a":1,"a":2})",
      "{\n\t\"a\" : \"b\" ,\r\n \"c\":1 }",
      R"({"filters":[{"name":"PDF","extensions":["pdf"]}],"multiple":true})",
      R"({"nested":{"a":1}})",
      R"({"n":1e400})",
      R"({"e":"\ud800"})",
      R"({"e":"\udc00\ud800"})",
      R"({"\ud800":1})",
      "\xEF\xBB\xBF{\"a\":1}",
      "{\"a\":\"\xff\"}",
      "{\"a\":\"line\nbreak\"}",
      R"({"a":1,})",
      R"({"a" 1})",
      R"({"a":tru})",
      R"({"a":01})",
      R"({"a":"b"} x)",
      R"({"a":"b")",
      R"({"a":)",
      R"({a:1})",
      R"([1,2])",
      R"("text")",
      "42",
      "",
      "{",
  };
  for (const auto& body : bodies) {
    Json fast = parse_command_args(body);
    Json full = nlohmann_args(body);
    EXPECT_EQ(fast.is_discarded(), full.is_discarded()) << body;
    if (!full.is_discarded()) {
      EXPECT_EQ(fast, full) << body;
      // nlohmann-json compares numbers across kinds, so 1 equals 1.0 there; the written text tells
      // them apart.
      EXPECT_EQ(fast.dump(), full.dump()) << body;  // number kinds included
    }
  }
}

TEST(CommandJson, WritesRepliesAsNlohmannJsonDoes) {
  std::string every_ascii;
  // Takes in NUL, the other control characters, the quote and the backslash, where escaping
  // matters.
  for (int c = 0; c < 0x80; ++c) every_ascii.push_back(static_cast<char>(c));
  const Json values[] = {
      Json(""),
      Json(every_ascii),
      Json("{\"progress\":{\"红楼梦.pdf|1\":{\"page\":3}},\"e\":\"\\\\ud800\"}"),
      Json("\xEF\xBB\xBF{}"),
      Json("bad \xff\xfe UTF-8"),
      Json(nullptr),
      Json{{"changed", true}},
      Json{{"path", "/a\"b"}, {"n", 3}},
      Json::array({1, "two", nullptr}),
  };
  for (const auto& value : values) {
    // The replace handler writes U+FFFD for bytes that are not UTF-8, where the default one would
    // throw.
    EXPECT_EQ(dump_reply(value), value.dump(-1, ' ', false, Json::error_handler_t::replace)) << value.dump();
  }
}
