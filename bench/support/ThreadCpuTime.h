#pragma once

#include <ctime>

namespace pellumar::bench {

// Microseconds of processor time the calling thread has used. On a shared, loaded machine a
// frame's wall-clock time also counts the time the thread waited for a processor; the difference
// between the two says how much of a slow frame was the frame's own work.
inline double threadCpuMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

}  // namespace pellumar::bench
