// The JSON of command calls: the arguments the page posts and the replies it
// gets. Results are exactly nlohmann-json's, but a flat object of scalars (the
// shape of nearly every call, save_data's whole store text included) and a
// text reply (load_data's) take a fast road: nlohmann-json reads and writes
// long texts at a few tens of MB/s, which held the main loop for seconds with
// a large store.
#pragma once

#include <string>
#include <string_view>

#include "command_table.h"

namespace lirrow {

// The arguments in a request body; a discarded value when the body is not JSON.
Json parse_command_args(std::string_view body);

// A reply value as compact JSON, with invalid UTF-8 replaced by U+FFFD.
std::string dump_reply(const Json& value);

}  // namespace lirrow
