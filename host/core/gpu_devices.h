// Whether the machine has a device a hardware GL driver draws through. Mesa's
// hardware drivers open a DRM node (/dev/dri/renderD*, /dev/dri/card*),
// NVIDIA's own driver /dev/nvidia*; where none is there, GL can only come
// from a software rasteriser, and the start need not load GL to find that out.
#pragma once

#include <string>

namespace lirrow {

// Whether `dev` (normally "/dev") holds a DRM render or card node or an NVIDIA device node.
bool has_gpu_device_node(const std::string& dev);

}  // namespace lirrow
