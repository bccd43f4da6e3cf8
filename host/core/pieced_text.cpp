/*
 * Joins pieces in one buffer, whose length is the only position accepted next.
 */
#include "pieced_text.h"

namespace lirrow {

Result<std::optional<std::string>> PiecedText::add(uint64_t at, uint64_t size, const std::string& piece) {
  if (at == 0) {
    text_.clear();
    size_ = size;
    open_ = true;
  }
  // With 300 of 500 bytes held, the next piece must start at 300 and bring at most 200.
  if (!open_ || at != text_.size() || size != size_ || piece.size() > size_ - text_.size()) {
    text_.clear();
    open_ = false;
    return Error{"a piece of the text came out of order"};
  }
  text_ += piece;
  if (text_.size() < size_) return std::optional<std::string>();
  open_ = false;
  std::string whole = std::move(text_);
  text_.clear();
  return std::optional<std::string>(std::move(whole));
}

}  // namespace lirrow
