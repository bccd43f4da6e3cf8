#include "malloc_tunables.h"

#include <gtest/gtest.h>

namespace lirrow {
namespace {

TEST(MallocTunables, AddsEachTunableAndKeepsTheUsersOwn) {
  const Tunables wanted = {{"glibc.malloc.mmap_threshold", "4194304"}, {"glibc.malloc.trim_threshold", "8388608"}};
  struct Case {
    const char* existing;
    const char* expected;
  };
  const Case cases[] = {
      {nullptr, "glibc.malloc.mmap_threshold=4194304:glibc.malloc.trim_threshold=8388608"},
      {"", "glibc.malloc.mmap_threshold=4194304:glibc.malloc.trim_threshold=8388608"},
      // Other tunables stay first, in their order.
      {"glibc.malloc.arena_max=2",
       "glibc.malloc.arena_max=2:glibc.malloc.mmap_threshold=4194304:glibc.malloc.trim_threshold=8388608"},
      // A value of the user's wins, wherever it stands; the other is still added.
      {"glibc.malloc.mmap_threshold=65536", "glibc.malloc.mmap_threshold=65536:glibc.malloc.trim_threshold=8388608"},
      {"glibc.rtld.nns=8:glibc.malloc.trim_threshold=0",
       "glibc.rtld.nns=8:glibc.malloc.trim_threshold=0:glibc.malloc.mmap_threshold=4194304"},
      {"glibc.malloc.trim_threshold=1:glibc.malloc.mmap_threshold=2",
       "glibc.malloc.trim_threshold=1:glibc.malloc.mmap_threshold=2"},
      // A name that only starts like one of them is another tunable.
      {"glibc.malloc.mmap_threshold_x=1",
       "glibc.malloc.mmap_threshold_x=1:glibc.malloc.mmap_threshold=4194304:glibc.malloc.trim_threshold=8388608"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(with_tunables(c.existing, wanted), c.expected) << (c.existing ? c.existing : "(unset)");
  }
}

}  // namespace
}  // namespace lirrow
