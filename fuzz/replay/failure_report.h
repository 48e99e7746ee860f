#pragma once

// Names the input being replayed when the replay fails, however it fails: a
// sanitizer report, an abort (an unexpected exception ends in one too), a
// fatal signal, a time-out or a check of the driver's own.

#include <string_view>

namespace bastion::fuzz::replay {

// Installs the handlers; an input that runs `timeoutSeconds` (0: no limit)
// is a failure.
void watchForFailures(unsigned timeoutSeconds);

// The input now running; the empty view when none is.
void replaying(std::string_view name);

// What runs once a failure is reported: the exit handlers (the targets'
// clean-up, the sanitizer's leak check), or nothing, where the leak check has
// just reported and would only repeat itself.
enum class AtExit { run, skip };

// Prints "replay failed on <input>: <reason>" and exits with 1.
[[noreturn]] void fail(std::string_view reason, AtExit atExit = AtExit::run);

}  // namespace bastion::fuzz::replay
