// The words text recognition found on a page's picture, read from the
// recognizer's tab-separated listing (one row per block, paragraph, line and
// word) into the form the interface takes: each word with its box, in the
// picture's own pixels, its confidence and the line it belongs to.
#pragma once

#include <string>

#include "command_table.h"

namespace lirrow {

// `scale` is the factor the picture was shrunk by before recognition (1 when
// it was not): boxes are scaled back by it. Rows that are not words, words of
// no text and rows that do not parse are left out. Lines are numbered from 0
// in reading order, one number per block, paragraph and line.
// Gives [{text, x, y, w, h, conf, line}].
Json words_from_listing(const std::string& listing, double scale = 1.0);

}  // namespace lirrow
