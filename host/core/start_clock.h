// How long the process has been running, for timing its start: with
// G_MESSAGES_DEBUG=lirrow the log tells when each step of the start ended, to
// measure the start without a tracer.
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

// With G_MESSAGES_DEBUG=lirrow: `step` ended, at this many ms since the process started.
void log_start_step(const char* step);

}  // namespace lirrow
