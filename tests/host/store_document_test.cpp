/*
 * Runs one table of texts through is_store_document and compares each verdict with the expected
 * one. A second pass checks the same expectations against nlohmann-json, leaving out the texts on
 * which the two readings may differ, so a wrong entry in the table shows up too. The stripping of
 * a byte-order mark is tested apart from the table.
 */
#include "store_document.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

using namespace lirrow;

namespace {

// The object counts as one level, so nested(3) gives an object around two lists, [[]]. Depth must
// be at least 2: at 1 the key has no value, and at 0 the unsigned subtraction wraps to a huge
// length.
std::string nested(size_t depth) { return "{\"a\":" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}"; }

// The text is a std::string because some cases are built at run time, such as the deeply nested
// ones. The name labels a failure, where the text itself could be 100,000 brackets long.
struct Case {
  const char* name;
  std::string text;
  bool readable;
};

// What the page's JSON.parse makes of each text decides `readable`: an object
// it parses is readable, anything else is not.
const Case kCases[] = {
    {"an object", "{\"progress\":{\"a.pdf|1\":{\"page\":3,\"zoom\":1.5}},\"recents\":[]}", true},
    {"an empty object with white space", " \t\r\n{ } \n", true},
    {"all value kinds", "{\"s\":\"x\",\"n\":-0.5e+3,\"i\":0,\"t\":true,\"f\":false,\"z\":null,\"l\":[1,[],{}]}", true},
    {"non-ASCII text", "{\"title\":\"红楼梦 كتاب\"}", true},
    {"every simple escape", R"({"e":"\" \\ \/ \b \f \n \r \t \u00e9"})", true},
    {"a surrogate pair", R"({"e":"\ud83d\ude00"})", true},
    {"a lone high surrogate", R"({"e":"\ud800"})", true},
    {"a lone low surrogate", R"({"e":"\udc00x"})", true},
    {"a low before a high surrogate", R"({"e":"\udc00\ud800"})", true},
    {"a high surrogate before another escape", R"({"e":"\ud800\u0041"})", true},
    {"a lone surrogate in a key", R"({"\udbff":1})", true},
    {"a byte-order mark first", "\xEF\xBB\xBF{\"a\":1}", true},
    {"nesting 100,000 deep", nested(100000), true},

    {"empty text", "", false},
    {"white space only", "  \n", false},
    {"a list", "[1,2,3]", false},
    {"a number", "42", false},
    {"a text", "\"hello\"", false},
    {"null", "null", false},
    {"true", "true", false},
    {"a list with a byte-order mark", "\xEF\xBB\xBF[]", false},
    {"two byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBF{}", false},
    {"a cut-off object", "{\"progress\": {", false},
    {"a cut-off text", "{\"a\":\"abc", false},
    {"a cut-off escape", "{\"a\":\"\\u12", false},
    {"a bad escape", R"({"a":"\x41"})", false},
    {"a raw line break in a text", "{\"a\":\"line\nbreak\"}", false},
    {"a trailing comma in an object", "{\"a\":1,}", false},
    {"a trailing comma in a list", "{\"a\":[1,]}", false},
    {"a missing colon", "{\"a\" 1}", false},
    {"a key that is no text", "{a:1}", false},
    {"a closing bracket of the wrong kind", "{\"a\":[1}}", false},
    {"a number with a leading zero", "{\"a\":01}", false},
    {"a number without digits after the point", "{\"a\":1.}", false},
    {"a number without an exponent", "{\"a\":1e}", false},
    {"a plus sign", "{\"a\":+1}", false},
    {"NaN", "{\"a\":NaN}", false},
    {"a misspelt word", "{\"a\":tru}", false},
    {"two objects", "{}{}", false},
    {"text after the object", "{} x", false},
    {"a comment", "{/* c */}", false},
    {"not UTF-8", "{\"a\":\"\xff\xfe\"}", false},
    {"deep nesting left open", "{\"a\":" + std::string(100000, '['), false},
};

// Surrogate escapes and a byte-order mark are where the page's reading
// differs from nlohmann-json's.
bool beyond_plain_json(const Case& c) {
  return c.text.find("\\ud") != std::string::npos || c.text.rfind("\xEF\xBB\xBF", 0) == 0;
}

}  // namespace

TEST(StoreDocument, JudgesTextsAsThePageReadsThem) {
  for (const auto& c : kCases) EXPECT_EQ(is_store_document(c.text), c.readable) << c.name;
}

// Elsewhere the judgement is exactly "nlohmann-json parses it, and it is an object".
TEST(StoreDocument, AgreesWithAFullParserOnPlainJson) {
  for (const auto& c : kCases) {
    if (beyond_plain_json(c)) continue;
    // The last argument turns exceptions off: a text that does not parse comes back as a discarded
    // value, so one bad case does not end the loop.
    auto parsed = nlohmann::json::parse(c.text, nullptr, false);
    // Both halves matter: [1,2,3] parses but is no object, so it must be unreadable.
    EXPECT_EQ(!parsed.is_discarded() && parsed.is_object(), c.readable) << c.name;
  }
}

// Two of the mark's three bytes are not a mark and stay, and a text shorter than the mark comes
// back unchanged.
TEST(StoreDocument, StripsOneByteOrderMark) {
  EXPECT_EQ(without_byte_order_mark("\xEF\xBB\xBF{}"), "{}");
  EXPECT_EQ(without_byte_order_mark("{}"), "{}");
  EXPECT_EQ(without_byte_order_mark("\xEF\xBB"), "\xEF\xBB");
  EXPECT_EQ(without_byte_order_mark(""), "");
}
