// The host's own commands: launch path, PDF file access and the store file.
#pragma once

#include "command_table.h"
#include "launch_pdf.h"
#include "store_file.h"

namespace lirrow {

void register_host_commands(CommandTable& table, LaunchPdf& launch_pdf, StoreFile& store);

}  // namespace lirrow
