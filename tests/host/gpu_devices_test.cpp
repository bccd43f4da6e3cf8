/*
 * Checks the search for graphics devices in temporary folders holding plain files named like
 * device nodes, so the names alone decide and no graphics hardware is needed.
 */
#include "gpu_devices.h"

#include <gtest/gtest.h>

#include "test_dir.h"

using namespace lirrow;

TEST(GpuDevices, AreFoundByTheirNodes) {
  struct {
    const char* node;  // made under the device folder; empty: nothing
    bool gpu;
  } cases[] = {
      {"", false},         {"dri/renderD128", true},
      {"dri/card0", true}, {"nvidia0", true},
      {"nvidiactl", true}, {"dri/by-path/pci-0000:00:02.0-render", false},  // a link folder alone names no node
      {"null", false},     {"fb0", false},
  };
  for (const auto& c : cases) {
    TestDir dev;
    // An empty name leaves the folder there but with nothing in it.
    if (*c.node) dev.write(c.node, "");
    EXPECT_EQ(has_gpu_device_node(dev.path()), c.gpu) << "'" << c.node << "'";
  }
}

TEST(GpuDevices, NoneInAFolderThatIsNotThere) {
  TestDir dev;
  EXPECT_FALSE(has_gpu_device_node(dev / "absent"));
}
