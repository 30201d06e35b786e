#pragma once

#include <sys/types.h>

// What /proc tells about a running process: CPU time of all its threads (the
// finished ones included) and its resident memory.
namespace ProcessFigures {

double cpuMs(pid_t pid);     // user + system, at the kernel's tick resolution
double residentMiB(pid_t pid); // VmRSS

} // namespace ProcessFigures
