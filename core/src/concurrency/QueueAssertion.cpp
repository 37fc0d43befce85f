/*
 * Tells whether the caller is on the application's thread, and aborts with a message on standard
 * error when a thread rule is broken.
 */
#include "pellumar/core/concurrency/QueueAssertion.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>
#include <cstdlib>

namespace pellumar::detail {

bool onMainThread() {
  const QCoreApplication* application = QCoreApplication::instance();
  // Without an application there is no thread to compare, so any passes.
  return application == nullptr || QThread::currentThread() == application->thread();
}

void failThreadAssertion(const char* expectedThread, const char* file, int line, const char* function) {
  std::fprintf(stderr, "%s:%d: %s must run on %s\n", file, line, function, expectedThread);
  std::fflush(stderr);
  std::abort();
}

}  // namespace pellumar::detail
