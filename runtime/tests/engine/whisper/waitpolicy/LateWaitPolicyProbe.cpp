#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

#include "pellumar/runtime/engine/whisper/DecodeThreadWaits.h"

// A program that needs the policy's setter directly, as no program may: the loader then starts the
// setter after the OpenMP runtime, which has read its policy already. It prints the policy it runs
// with; its error output lists what the runtime took, once for every start.
PELLUMAR_DECODE_THREADS_SLEEP_WHILE_WAITING();

// Called, so that the link keeps the setter among the libraries the program needs itself.
extern "C" bool pellumarDecodeThreadWaitPolicyAdded();

int main() {
  // Qt's core library brings the OpenMP runtime in as every program's does.
  if (!qVersion()) return 1;
  (void)pellumarDecodeThreadWaitPolicyAdded();
  const char* policy = std::getenv(pellumar::DecodeThreadWaits::policyVariable);
  std::printf("%s\n", policy ? policy : "<none>");
  return 0;
}
