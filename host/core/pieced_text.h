// A text that comes in pieces, in order: the store's text reaches the host in
// requests of a few hundred KiB, since WebKit copies each request's body on
// the main loop, and a 4 MiB one held it for tens of milliseconds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "result.h"

namespace lirrow {

class PiecedText {
 public:
  // Takes the piece at byte `at` of a text of `size` bytes; a piece at 0
  // starts the text anew, dropping one left unfinished. Gives the whole text
  // once its last piece is in, nothing before. A piece that does not follow
  // the one before it, or runs past `size`, is an error and drops the text.
  Result<std::optional<std::string>> add(uint64_t at, uint64_t size, const std::string& piece);

 private:
  std::string text_;
  uint64_t size_ = 0;
  bool open_ = false;
};

}  // namespace lirrow
