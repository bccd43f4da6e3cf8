// The host's own commands: launch path, PDF file access and the store file.
#pragma once

#include <string>
#include <vector>

#include "command_table.h"
#include "file_grants.h"
#include "launch_pdf.h"
#include "store_file.h"

namespace lirrow {

// The file commands serve only the files in `grants`; the store as first
// loaded tells `grants` the files chosen in earlier sessions.
void register_host_commands(CommandTable& table, LaunchPdf& launch_pdf, StoreFile& store, FileGrants& grants);

// The host's commands that the interface does not call, kept for other callers.
extern const std::vector<std::string> kCommandsForOtherCallers;

}  // namespace lirrow
