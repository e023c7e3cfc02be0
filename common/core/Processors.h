// How many processors this process may run on.
#pragma once

#include <sched.h>
#include <thread>

// The processors of the process's affinity mask (a machine's count says nothing under taskset), or
// the machine's count where the mask cannot be read.
inline int usableProcessors()
{
    cpu_set_t set;
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : int(std::thread::hardware_concurrency());
}
