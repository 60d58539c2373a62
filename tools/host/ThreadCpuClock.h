#pragma once

#include <ctime>

/** CPU time the calling thread has used, in seconds: what a thread's events cost, whatever the
    other threads of the process and the machine's other processes do meanwhile. */
inline double currentThreadCpuSeconds() noexcept
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
}
