// Launch arguments: the option reader and the path rules over any argument
// list (NUL bytes split one input into arguments).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "launch_args.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) args.emplace_back();
    else args.back() += static_cast<char>(data[i]);
  }
  auto options = lirrow::read_launch_options(args);
  for (const auto& document : options.documents) {
    auto path = lirrow::arg_to_path(document, "/nonexistent-fuzz-dir");
    if (path && (path->empty() || (*path)[0] != '/')) __builtin_trap();  // always absolute
  }
  lirrow::launch_usage(args.front());
  return 0;
}
