#pragma once

#include <string>
#include <vector>

namespace BenchSupport {

struct ChildResult
{
    bool succeeded = false;
    double seconds = 0;
    double peakMiB = 0;
};

// Runs a program to its end with its output discarded: wall time and the peak resident size that
// the kernel kept for it. Programs are started from a small process forked at the first call,
// before the caller grows: the kernel never reports a child's peak resident size below its
// parent's size at the fork. Make the first call early (see startLauncher).
ChildResult runProgram(const std::vector<std::string> &arguments);
void startLauncher();

// The path of a program built beside the running one.
std::string siblingProgramPath(const std::string &name);

} // namespace BenchSupport
