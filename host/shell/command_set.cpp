// The whole command table the page is offered, in one place for the program
// and the tools that list it.
#include "host_commands.h"
#include "shell.h"

namespace lirrow {

void register_all_commands(Shell& shell) {
  register_host_commands(shell.commands, shell.launch_pdf, *shell.store, shell.grants);
  register_shell_commands(shell);
  register_country_trace(shell);
  register_file_watch(shell);
  register_print_dialog(shell);
  register_speech(shell);
  register_recognition(shell);
  register_main_loop_probe(shell);
  register_view_picture(shell);
}

std::vector<std::string> commands_beside_the_interface() {
  std::vector<std::string> names = kCommandsForOtherCallers;
  names.emplace_back(kMainLoopStallCommand);
  return names;
}

}  // namespace lirrow
