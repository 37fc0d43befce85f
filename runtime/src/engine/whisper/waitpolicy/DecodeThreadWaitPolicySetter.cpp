#include <cstdlib>

// The library that gives the OpenMP runtime its wait policy (DecodeThreadWaits.h). Its constructor
// runs after the C library's, so the environment it changes is the one the program keeps, and,
// found where DecodeThreadWaitPolicyStep.cpp puts it, before the OpenMP runtime's, which reads the
// policy once.
namespace {

bool policyAdded = false;

[[gnu::constructor]] void addPassivePolicy() {
  // A policy already there (the user's own, or the one a program started again was given) is kept.
  if (std::getenv("OMP_WAIT_POLICY")) return;
  policyAdded = ::setenv("OMP_WAIT_POLICY", "passive", 0) == 0;
}

}  // namespace

extern "C" [[gnu::visibility("default")]] bool pellumarDecodeThreadWaitPolicyAdded() { return policyAdded; }
