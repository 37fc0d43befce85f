/*
 * Keeps one process-wide, doubly linked list of hook registrations, so that the names of hooks
 * nobody set can be listed. A registration links itself in when constructed and out when
 * destroyed, and one lock guards the links and the state flags alike. An unset call is answered by
 * an abort or by a single log entry per registration.
 */
#include "pellumar/core/base/RequiredHook.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "pellumar/core/base/Log.h"

PELLUMAR_LOG_CATEGORY(requiredHookLog, "Assembly")

namespace pellumar {

namespace {

#ifdef NDEBUG
std::atomic<bool> fatal{false};
#else
std::atomic<bool> fatal{true};
#endif

// The list is read rarely (by a test) and written when a hook is made or goes, which happens while
// the application is assembled: one lock for all of it is plenty.
std::mutex& listLock() {
  // Built on first use, so a hook constructed during static initialization finds the lock ready.
  static std::mutex lock;
  return lock;
}
// Returns a reference to the pointer itself, since linking and unlinking assign a new head.
detail::HookRegistration*& listHead() {
  static detail::HookRegistration* head = nullptr;
  return head;
}

}  // namespace

namespace RequiredHooks {

void setUnsetCallsFatal(bool on) { fatal = on; }
bool unsetCallsAreFatal() { return fatal.load(); }

}  // namespace RequiredHooks

namespace detail {

HookRegistration::HookRegistration(const char* name) : name_(name) {
  std::lock_guard guard(listLock());
  next_ = listHead();
  if (next_) next_->previous_ = this;
  listHead() = this;
}

// Takes over only the name: the copy becomes a list entry of its own, with its own links.
HookRegistration::HookRegistration(const HookRegistration& other) : HookRegistration(other.name_) {}

HookRegistration::~HookRegistration() {
  std::lock_guard guard(listLock());
  if (previous_) previous_->next_ = next_;
  else listHead() = next_;
  if (next_) next_->previous_ = previous_;
}

void HookRegistration::setState(bool set, bool movedFrom) {
  std::lock_guard guard(listLock());
  set_ = set;
  movedFrom_ = movedFrom;
}

void HookRegistration::failFatally() const {
  std::fprintf(stderr, "The hook %s was called but nobody set it: the assembly must set every hook.\n", name_);
  std::fflush(stderr);
  std::abort();
}

void HookRegistration::reportUnsetCall() {
  {
    // The lock covers only the flag: racing threads log once, and logging runs without the lock
    // held.
    std::lock_guard guard(listLock());
    if (reported_) return;
    reported_ = true;
  }
  qCCritical(requiredHookLog, "The hook %s was called but nobody set it; it did nothing", name_);
}

}  // namespace detail

namespace RequiredHooks {

QStringList unsetNames() {
  QStringList names;
  std::lock_guard guard(listLock());
  for (const detail::HookRegistration* entry = listHead(); entry; entry = entry->next_) {
    if (!entry->set_ && !entry->movedFrom_) names << QString::fromUtf8(entry->name_);
  }
  // The list runs from newest to oldest; sorting makes the answer independent of construction
  // order.
  names.sort();
  return names;
}

}  // namespace RequiredHooks

}  // namespace pellumar
