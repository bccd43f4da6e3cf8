// What the interface can read back from the store file: the host's judgement
// of a stored text, made the way the page's JSON.parse makes it, so that the
// two never disagree about a file.
#pragma once

#include <string_view>

namespace lirrow {

// The text without a leading UTF-8 byte-order mark, which editors on some
// systems write and which is no part of the JSON.
std::string_view without_byte_order_mark(std::string_view text);

// UTF-8 whose JSON (after a byte-order mark, if any) is one object. Lone
// surrogate escapes are taken, as JavaScript takes them.
bool is_store_document(std::string_view bytes);

}  // namespace lirrow
