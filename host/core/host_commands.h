// The host's own commands: launch path, PDF file access and the store file.
#pragma once

#include <optional>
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

// The reply refusing a file the grants do not allow ("not a file the user
// chose", or "file changed"); none when `admission` allows it.
std::optional<Reply> refusal_of(Admission admission);

}  // namespace lirrow
