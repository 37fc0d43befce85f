#include <cstdlib>

// The library that gives the OpenMP runtime its wait policy (DecodeThreadWaits.h) and the
// linear-algebra library its thread count. Its constructors run after the C library's, so the
// environment they change is the one the program keeps, and, found where
// DecodeThreadWaitPolicyStep.cpp puts it, before those libraries', which read it once.
namespace {

bool policyAdded = false;
bool threadCountAdded = false;

[[gnu::constructor]] void addPassivePolicy() {
  // A policy already there (the user's own, or the one a program started again was given) is kept.
  if (std::getenv("OMP_WAIT_POLICY")) return;
  policyAdded = ::setenv("OMP_WAIT_POLICY", "passive", 0) == 0;
}

// The linear-algebra library (OpenBLAS, under the Parakeet runtimes' recurrent steps) starts a
// thread per processor in its own constructor, which also runs after this one, and each thread
// spins for work a while before it sleeps. Its one user here works on one thread and ends the
// others as the program starts (parakeet-runtime/src/decoding/LstmMath.cpp); asked for one from
// the start, the library starts none: some 20 ms of every start on fifteen processors.
[[gnu::constructor]] void askForOneLinearAlgebraThread() {
  // A count the user gave is kept.
  if (std::getenv("OPENBLAS_NUM_THREADS")) return;
  threadCountAdded = ::setenv("OPENBLAS_NUM_THREADS", "1", 0) == 0;
}

}  // namespace

extern "C" [[gnu::visibility("default")]] bool pellumarDecodeThreadWaitPolicyAdded() { return policyAdded; }

// Both libraries have read their setting by the time the program's own start runs, and never read
// it again; what this library added is then taken out of the environment, so that the programs
// the user opens from ours (a browser, the sound settings) start with their own thread counts and
// wait policies, not ours. What the user gave stays.
extern "C" [[gnu::visibility("default")]] void pellumarDecodeThreadSettingsTakeBack() {
  if (policyAdded) ::unsetenv("OMP_WAIT_POLICY");
  if (threadCountAdded) ::unsetenv("OPENBLAS_NUM_THREADS");
}
