// Prints the name of every command the program registers, one a line; with
// --beside-interface, only those the interface need not call. Registering
// the table touches neither the display nor the store.
#include <cstdio>
#include <cstring>

#include "shell.h"

int main(int argc, char** argv) {
  using namespace lirrow;
  bool beside_interface = argc > 1 && std::strcmp(argv[1], "--beside-interface") == 0;
  if (argc > 2 || (argc == 2 && !beside_interface)) {
    std::fputs("usage: command-names [--beside-interface]\n", stderr);
    return 2;
  }
  if (beside_interface) {
    for (const auto& name : commands_beside_the_interface()) std::puts(name.c_str());
    return 0;
  }
  // The benchmarks' probe is registered only when asked for; it is listed too.
  g_setenv("LIRROW_MAIN_LOOP_PROBE", "1", TRUE);
  Shell shell;
  // Never opened: no command is called.
  shell.store = std::make_unique<StoreFile>("/nonexistent/command-names/data.json", std::nullopt);
  register_all_commands(shell);
  for (const auto& name : shell.commands.names()) std::puts(name.c_str());
  return 0;
}
