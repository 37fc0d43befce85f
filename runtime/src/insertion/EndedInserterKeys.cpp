#include "insertion/EndedInserterKeys.h"

#include <QCoreApplication>
#include <QThread>
#include <map>

#include "pellumar/core/concurrency/SerialDispatchQueue.h"

namespace pellumar::EndedInserterKeys {

namespace {

// Main thread only: the queues' own threads tell of their end through the application's events.
struct Kept {
  std::map<quint64, std::shared_ptr<void>> held;
  quint64 lastTicket = 0;
  bool letGoAtApplicationEnd = false;
};

Kept& kept() {
  static Kept instance;
  return instance;
}

void letGo(quint64 ticket) {
  auto node = kept().held.extract(ticket);
  // Destroyed here, on the main thread: the queue's thread has returned from its last job, so the
  // join is at once.
  node = {};
}

// In the application object's destructor: each queue is joined, which waits for the call its job
// is in (one bus timeout at most: the jobs behind it see the end and ask nothing).
void letGoOfAll() {
  Kept& state = kept();
  state.letGoAtApplicationEnd = false;
  auto all = std::move(state.held);
  state.held.clear();
  all.clear();
}

}  // namespace

bool keep(std::shared_ptr<void> keys, SerialDispatchQueue& queue) {
  QCoreApplication* application = QCoreApplication::instance();
  if (!application || QCoreApplication::closingDown() || QThread::currentThread() != application->thread()) return false;
  Kept& state = kept();
  if (!state.letGoAtApplicationEnd) {
    qAddPostRoutine(letGoOfAll);
    state.letGoAtApplicationEnd = true;
  }
  const quint64 ticket = ++state.lastTicket;
  state.held.emplace(ticket, std::move(keys));
  // Last in the queue: it runs once the job under way and those behind it have returned. The
  // application is there still: its destructor joins this thread before it goes.
  queue.post([ticket] {
    QMetaObject::invokeMethod(QCoreApplication::instance(), [ticket] { letGo(ticket); }, Qt::QueuedConnection);
  });
  return true;
}

}  // namespace pellumar::EndedInserterKeys
