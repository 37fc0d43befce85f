#pragma once

#include <omp.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// whisper.cpp's decode threads meet at an OpenMP barrier after every step of the graph, and wait
// in the OpenMP pool between graphs. GNU OpenMP spins at both for up to 300,000 rounds (some
// milliseconds) before it sleeps: on a machine whose processors other work needs, the waiting
// threads burn the time the one thread everyone waits for is denied, and a decode that takes 3 s
// on an idle machine misses a 15 s deadline. A passive wait policy makes them sleep at once.
//
// The OpenMP runtime reads its wait policy once, in its own constructor, before main. Nothing of
// the program itself can set it in time: its constructors run after every library's, and a
// function in its pre-initialisation array, which runs first, changes an environment the C
// library's start then puts back. So a small library of ours sets it
// (src/engine/whisper/waitpolicy/): its constructor runs after the C library's and, found where
// the loader finds it (DecodeThreadWaitPolicyStep.cpp), before the OpenMP runtime's. That order
// rests on the dependencies of the system's libraries; should it ever differ (a library found
// after ours that comes to need the OpenMP runtime), the program's own constructor below finds
// the runtime spinning and starts the program again, with the policy now in the environment it
// starts with. A program that decodes
// puts PELLUMAR_DECODE_THREADS_SLEEP_WHILE_WAITING() once in the file of its main and links
// PellumarDecodeThreadWaitPolicy.
extern "C" bool pellumarDecodeThreadWaitPolicyWasAdded();
// Takes the policy and the linear-algebra library's thread count out of the environment again
// where the setter added them (DecodeThreadWaitPolicySetter.cpp says why).
extern "C" void pellumarDecodeThreadSettingsTakenBack();

namespace pellumar::DecodeThreadWaits {

inline constexpr const char* policyVariable = "OMP_WAIT_POLICY";
inline constexpr const char* passivePolicy = "passive";

// Whether the OpenMP runtime waits without spinning: its listing of the settings it took is the
// only account it gives of them.
inline bool runtimeSleepsWhileWaiting() {
  char* listing = nullptr;
  std::size_t length = 0;
  FILE* capture = ::open_memstream(&listing, &length);
  if (!capture) return true;
  // The runtime lists on stderr, which the C library lets a program point elsewhere for a while.
  FILE* const errors = stderr;
  stderr = capture;
  omp_display_env(1);
  stderr = errors;
  std::fclose(capture);
  const bool sleeps = listing && std::strstr(listing, "GOMP_SPINCOUNT = '0'");
  std::free(listing);
  return sleeps;
}

inline void confirmSleepWhileWaiting(int, char** arguments, char**) {
  // The user's own policy or spin count is kept as it is.
  if (pellumarDecodeThreadWaitPolicyWasAdded() && !std::getenv("GOMP_SPINCOUNT") && arguments && arguments[0] &&
      !runtimeSleepsWhileWaiting()) {
    // Started again with the policy it needs, which the new start keeps as the user's own.
    ::execve("/proc/self/exe", arguments, environ);
    // Not started again (no /proc): the threads spin as they did.
  }
  pellumarDecodeThreadSettingsTakenBack();
}

}  // namespace pellumar::DecodeThreadWaits

#define PELLUMAR_DECODE_THREADS_SLEEP_WHILE_WAITING()                                              \
  [[gnu::used, gnu::section(".init_array")]] static void (*pellumarDecodeThreadWaits)( \
      int, char**, char**) = &pellumar::DecodeThreadWaits::confirmSleepWhileWaiting
