#pragma once

#include <chrono>
#include <mutex>

namespace pellumar::platform::atspi {

// Joins the session's accessibility bus once for the process; false when there is none. The
// session bus is asked first whether it offers an accessibility bus at all: libatspi ends the
// process when it finds none. A bus that appears later is joined by a later call.
bool ensureAtspiSession();

// Whether the session's accessibility bus answers now (never starting one that is stopped), and
// this process has joined it: what the permission watch asks once a second.
bool accessibilityBusAnswers();

// libatspi keeps one connection and one messaging timeout for the whole process and is not safe
// to call from two threads at once: every sequence of its calls, reading a field or inserting
// into one, holds this lock, which also sets that sequence's messaging timeout. The lock is
// recursive so that one element's operations may use another's.
std::unique_lock<std::recursive_mutex> lockAtspi(std::chrono::milliseconds timeout);

// Gives back a reference of a libatspi object (an AtspiAccessible) without waiting for the lock:
// at once when the lock is free, else by the next holder of the lock. The last holder of an
// element may be the main thread, and a read may hold the lock for as long as its application is
// slow to answer.
void unrefWithoutWaiting(void* object);

// The messaging timeout of insertion calls: an answer slower than this is no answer, and the
// inserter falls back to the keyboard or the clipboard.
inline constexpr std::chrono::milliseconds insertionTimeout{1000};

}  // namespace pellumar::platform::atspi
