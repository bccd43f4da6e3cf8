// Variables the reader sets for itself and for the web processes WebKit starts
// (GL without a GPU, the allocator's thresholds). A program started for the
// user, such as a browser or a mail program, gets the user's own values back.
#include <optional>
#include <string>
#include <vector>

#include "shell.h"

namespace lirrow {
namespace {

struct SetVariable {
  std::string name;
  std::optional<std::string> users_value;
};

std::vector<SetVariable>& set_variables() {
  static std::vector<SetVariable> variables;
  return variables;
}

}  // namespace

void set_own_variable(const char* name, const std::string& value) {
  const char* users = g_getenv(name);
  set_variables().push_back({name, users ? std::optional<std::string>(users) : std::nullopt});
  g_setenv(name, value.c_str(), TRUE);
}

void give_user_environment(GAppLaunchContext* context) {
  for (const auto& variable : set_variables()) {
    if (variable.users_value)
      g_app_launch_context_setenv(context, variable.name.c_str(), variable.users_value->c_str());
    else g_app_launch_context_unsetenv(context, variable.name.c_str());
  }
}

}  // namespace lirrow
