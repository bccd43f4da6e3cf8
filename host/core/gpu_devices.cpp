/*
 * Looks for graphics device nodes by the start of their names alone, without opening any of them.
 */
#include "gpu_devices.h"

#include <glib.h>

namespace lirrow {
namespace {

bool folder_has_entry_starting(const std::string& folder, const char* const* prefixes) {
  GDir* dir = g_dir_open(folder.c_str(), 0, nullptr);
  // A folder that is missing or cannot be read counts as holding no device.
  if (!dir) return false;
  bool found = false;
  while (const char* name = g_dir_read_name(dir)) {
    for (const char* const* prefix = prefixes; *prefix && !found; ++prefix) found = g_str_has_prefix(name, *prefix);
    if (found) break;
  }
  g_dir_close(dir);
  return found;
}

}  // namespace

bool has_gpu_device_node(const std::string& dev) {
  // The closing nullptr ends the prefix loop, so each list needs it.
  static const char* const kDrmNodes[] = {"renderD", "card", nullptr};
  static const char* const kNvidiaNodes[] = {"nvidia", nullptr};
  return folder_has_entry_starting(dev + "/dri", kDrmNodes) || folder_has_entry_starting(dev, kNvidiaNodes);
}

}  // namespace lirrow
