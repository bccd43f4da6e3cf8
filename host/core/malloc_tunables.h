// How the web processes' C allocator gives memory back. glibc raises its mmap
// threshold each time a large block made by mmap is freed (up to 32 MiB), and
// with it the free memory an arena keeps at its top before trimming it (up to
// 64 MiB): after a few decoded scan pages every thread that drew one (the
// page's, each PDF.js worker's) held about 43 MiB it no longer used. Fixed
// thresholds turn that adjustment off: blocks of 4 MiB and more (decoded
// images) are mapped on their own and go back to the system when freed, and
// an arena keeps at most 8 MiB free at its top, enough for the next page
// picture or turn canvas to come without fresh pages.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace lirrow {

// Tunables as GLIBC_TUNABLES names them, with their values.
using Tunables = std::vector<std::pair<std::string, std::string>>;

// The allocator settings the web processes start with.
Tunables web_malloc_tunables();

// The GLIBC_TUNABLES text of `existing` (the variable's value, or null where
// it is unset) with each of `wanted` added after it; a tunable that
// `existing` sets already keeps the user's value.
std::string with_tunables(const char* existing, const Tunables& wanted);

}  // namespace lirrow
