// How long the process has been running, for timing its start.
#pragma once

#include <optional>
#include <string>

namespace lirrow {

// The process's start time in clock ticks since boot: field 22 of a
// /proc/<pid>/stat text, counted after the command name's closing parenthesis
// (the name itself may hold spaces and parentheses).
std::optional<long long> start_ticks_from_stat(const std::string& stat);

// Milliseconds since this process started, or nothing where /proc cannot say.
std::optional<double> process_age_ms();

}  // namespace lirrow
