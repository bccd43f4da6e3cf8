// How the web processes' C allocator gives memory back. glibc raises its mmap
// threshold each time a large block made by mmap is freed (up to 32 MiB), and
// with it the free memory an arena keeps at its top before trimming it (up to
// 64 MiB): after a few decoded scan pages every thread that drew one (the
// page's, each PDF.js worker's) held about 43 MiB it no longer used. A fixed
// threshold turns that adjustment off: large blocks (page pictures, decoded
// images) are mapped on their own and go back to the system when freed, and
// an arena trims what it frees at its top.
#pragma once

#include <string>

namespace lirrow {

// glibc.malloc.mmap_threshold: blocks of this many bytes and more are mapped on their own.
inline constexpr long kWebMallocMmapThreshold = 1024L * 1024;

// The GLIBC_TUNABLES text that adds glibc.malloc.mmap_threshold=`threshold`
// to `existing` (the variable's value, or null where it is unset). A
// threshold the user set already is kept as it is.
std::string with_mmap_threshold(const char* existing, long threshold);

}  // namespace lirrow
