#pragma once
// Running programs from tests: an argument vector, no shell.
#include <string>
#include <vector>

namespace testing_support {

// Runs argv and waits; returns the exit status (-1 when it could not start).
// Under AddressSanitizer the program still stops at any memory error, but its
// leak report is turned off: Mesa's and D-Bus's allocations at exit come from
// system libraries (some already unloaded, so they cannot be suppressed by
// name); the headless suite checks the game's own code for leaks.
int Spawn(std::vector<std::string> args);
// Whether `program` is found on the PATH.
bool OnPath(const std::string& program);

}  // namespace testing_support
