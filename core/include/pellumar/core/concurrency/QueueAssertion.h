#pragma once

#include "pellumar/core/concurrency/SerialDispatchQueue.h"

namespace pellumar::detail {

// Reports a call made on the wrong thread and stops the program, so the fault shows where it was
// made rather than later as a corrupted state.
[[noreturn]] void failThreadAssertion(const char* expectedThread, const char* file, int line, const char* function);

// Whether the caller runs on the thread of the application's event loop (the main, GUI thread),
// where the screens' state and the objects they observe live. Without an application object
// there is no such thread yet, and any caller counts as on it.
bool onMainThread();

inline void assertOnQueue(const SerialDispatchQueue& queue, const char* file, int line, const char* function) {
  if (!queue.isCurrent()) failThreadAssertion(queue.label().toUtf8().constData(), file, line, function);
}

}  // namespace pellumar::detail

// An object whose state lives on one queue (or one thread) says so at the entry points that touch
// it. Builds with our checks (debug builds, and every build with tests: PELLUMAR_CHECKS) check it
// on every call; other builds compile the check out (the argument is named but never evaluated,
// so it counts as used). PELLUMAR_ASSERT_ON_MAIN_THREAD() guards what the GUI thread owns.
#ifdef NDEBUG
#define PELLUMAR_ASSERT_ON_QUEUE(queue) static_cast<void>(sizeof(queue))
#define PELLUMAR_ASSERT_ON_THREAD(isOnThread, threadName) static_cast<void>(sizeof(isOnThread))
#define PELLUMAR_ASSERT_ON_MAIN_THREAD() static_cast<void>(0)
#else
#define PELLUMAR_ASSERT_ON_MAIN_THREAD() PELLUMAR_ASSERT_ON_THREAD(::pellumar::detail::onMainThread(), "the main thread")
#define PELLUMAR_ASSERT_ON_QUEUE(queue) ::pellumar::detail::assertOnQueue((queue), __FILE__, __LINE__, __func__)
#define PELLUMAR_ASSERT_ON_THREAD(isOnThread, threadName) \
  ((isOnThread) ? static_cast<void>(0) : ::pellumar::detail::failThreadAssertion((threadName), __FILE__, __LINE__, __func__))
#endif
