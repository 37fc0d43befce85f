#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstring>

// whisper.cpp's decode threads meet at an OpenMP barrier after every step of the graph, and wait
// in the OpenMP pool between graphs. GNU OpenMP spins at both for up to 300,000 rounds (some
// milliseconds) before it sleeps: on a machine whose processors other work needs, the waiting
// threads burn the time the one thread everyone waits for is denied, and a decode that takes 3 s
// on an idle machine misses a 15 s deadline. A passive wait policy makes them sleep at once.
//
// The OpenMP runtime reads its wait policy once, as it is loaded, before main and before any
// constructor of the program runs. Only a function in the program's own pre-initialisation array
// comes earlier, and there the C library is not yet set up to keep a changed environment (its own
// start puts back the one the program was started with). So that function starts the program
// again, at once, with the policy added to its environment; a policy already there (the user's
// own, or the one added) is kept and the program runs on. A program that decodes puts
// PELLUMAR_DECODE_THREADS_SLEEP_WHILE_WAITING() once in the file of its main (a static library's
// object would not be linked without a reference to it).
namespace pellumar::DecodeThreadWaits {

inline constexpr const char* policyVariable = "OMP_WAIT_POLICY";
inline constexpr const char* passivePolicy = "passive";

inline void sleepWhileWaiting(int, char** arguments, char** environment) {
  static constexpr char assignment[] = "OMP_WAIT_POLICY=passive";
  static constexpr std::size_t nameLength = sizeof("OMP_WAIT_POLICY=") - 1;
  if (!arguments || !arguments[0] || !environment) return;
  std::size_t count = 0;
  for (; environment[count]; ++count)
    if (std::strncmp(environment[count], assignment, nameLength) == 0) return;
  // No allocation this early: an environment too large for the table runs on as it is.
  static char* extended[4096];
  if (count + 2 > sizeof extended / sizeof extended[0]) return;
  for (std::size_t i = 0; i < count; ++i) extended[i] = environment[i];
  extended[count] = const_cast<char*>(assignment);
  extended[count + 1] = nullptr;
  ::execve("/proc/self/exe", arguments, extended);
  // Not started again (no /proc): the threads spin as they did.
}

}  // namespace pellumar::DecodeThreadWaits

#define PELLUMAR_DECODE_THREADS_SLEEP_WHILE_WAITING()                                                 \
  [[gnu::used, gnu::section(".preinit_array")]] static void (*const pellumarDecodeThreadWaits)( \
      int, char**, char**) = &pellumar::DecodeThreadWaits::sleepWhileWaiting
