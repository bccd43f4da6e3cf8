// The pieces of JSON text that both the store check and the command-argument
// reader scan: white space, strings and numbers. Positions are byte offsets
// into the text; a reader that succeeds leaves the position just past what it
// read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lirrow::json_scan {

// Whether a \uD800–\uDFFF escape that is not half of a pair is taken. The page's
// JSON.parse takes it; nlohmann-json (the host's parser) refuses it.
enum class LoneSurrogates { Accept, Refuse };

size_t skip_space(std::string_view text, size_t pos);

// A string starting at the quote at `pos`. Appends the decoded text to `out`
// when one is given (a lone surrogate is then written as U+FFFD). Bytes of 0x80
// and above are passed as they are: the caller checks UTF-8 on the whole text.
bool read_string(std::string_view text, size_t& pos, std::string* out, LoneSurrogates lone);

// A number in JSON's grammar: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool read_number(std::string_view text, size_t& pos);

// One of the words true, false and null.
bool read_literal(std::string_view text, size_t& pos);

}  // namespace lirrow::json_scan
