#include "malloc_tunables.h"

#include <gtest/gtest.h>

namespace lirrow {
namespace {

TEST(MallocTunables, AddsTheThresholdAndKeepsTheUsersOwn) {
  struct Case {
    const char* existing;
    const char* expected;
  };
  const Case cases[] = {
      {nullptr, "glibc.malloc.mmap_threshold=1048576"},
      {"", "glibc.malloc.mmap_threshold=1048576"},
      // Other tunables stay, in their order.
      {"glibc.malloc.arena_max=2", "glibc.malloc.arena_max=2:glibc.malloc.mmap_threshold=1048576"},
      {"glibc.rtld.nns=8:glibc.malloc.tcache_count=0",
       "glibc.rtld.nns=8:glibc.malloc.tcache_count=0:glibc.malloc.mmap_threshold=1048576"},
      // A threshold of the user's wins, wherever it stands.
      {"glibc.malloc.mmap_threshold=65536", "glibc.malloc.mmap_threshold=65536"},
      {"glibc.malloc.arena_max=2:glibc.malloc.mmap_threshold=0",
       "glibc.malloc.arena_max=2:glibc.malloc.mmap_threshold=0"},
      // A name that only starts like it is another tunable.
      {"glibc.malloc.mmap_threshold_x=1", "glibc.malloc.mmap_threshold_x=1:glibc.malloc.mmap_threshold=1048576"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(with_mmap_threshold(c.existing, kWebMallocMmapThreshold), c.expected)
        << (c.existing ? c.existing : "(unset)");
  }
}

}  // namespace
}  // namespace lirrow
