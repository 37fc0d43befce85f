#include "pellumar/core/text/formatting/polish/PolishCache.h"

#include <stop_token>

#include "pellumar/core/concurrency/ContinuousClock.h"

namespace pellumar {

PolishCache::PolishCache() : actor_(new QObject) {
  thread_.setObjectName(QStringLiteral("com.pellumar.app.polishCache"));
  computations_.setObjectName(QStringLiteral("com.pellumar.app.polishPiece"));
  actor_->moveToThread(&thread_);
  thread_.start();
}

PolishCache::~PolishCache() {
  // The lookups posted before the end run first, and some start a computation: only then are the
  // computations all known to be waited for. Waited for before that, one started afterwards would
  // post its result to an actor already deleted, into a cache already gone.
  QMetaObject::invokeMethod(actor_, [this] { closing_ = true; }, Qt::BlockingQueuedConnection);
  computations_.waitForDone();
  // The computations' results were posted before this; they reach their waiters first.
  QMetaObject::invokeMethod(actor_, [] {}, Qt::BlockingQueuedConnection);
  thread_.quit();
  thread_.wait();
  delete actor_;
}

template <typename T, typename Operation>
QFuture<T> PolishCache::onActor(Operation operation) const {
  auto promise = std::make_shared<QPromise<T>>();
  promise->start();
  QFuture<T> future = promise->future();
  QMetaObject::invokeMethod(
      actor_,
      [promise, operation = std::move(operation)]() mutable {
        promise->addResult(operation());
        promise->finish();
      },
      Qt::QueuedConnection);
  return future;
}

QFuture<int> PolishCache::hits() const {
  return onActor<int>([this] { return hits_; });
}

QFuture<std::optional<PolishCache::Entry>> PolishCache::entry(const QString& key) const {
  return onActor<std::optional<Entry>>([this, key]() -> std::optional<Entry> {
    const auto found = done_.constFind(key);
    if (found == done_.constEnd()) return std::nullopt;
    return *found;
  });
}

QFuture<bool> PolishCache::isKnown(const QString& key) const {
  return onActor<bool>([this, key] { return done_.contains(key) || running_.contains(key); });
}

QFuture<PolishCache::Entry> PolishCache::value(const QString& key, bool countsAsHit, Compute compute) {
  auto waiter = std::make_shared<QPromise<Entry>>();
  waiter->start();
  QFuture<Entry> future = waiter->future();
  QMetaObject::invokeMethod(
      actor_,
      [this, key, countsAsHit, waiter, compute = std::move(compute)]() mutable {
        if (const auto found = done_.constFind(key); found != done_.constEnd()) {
          if (countsAsHit) ++hits_;
          waiter->addResult(*found);
          waiter->finish();
          return;
        }
        if (const auto joined = running_.find(key); joined != running_.end()) {
          if (countsAsHit) ++hits_;
          joined->push_back(std::move(waiter));
          return;
        }
        // Asked while the cache ends (by a computation of its own): nothing starts that no one waits
        // for, and the waiter's promise, dropped unfinished, cancels its future.
        if (closing_) return;
        running_.insert(key, {std::move(waiter)});
        computations_.start([this, key, compute = std::move(compute)] {
          const Entry computed = compute();
          QMetaObject::invokeMethod(actor_, [this, key, computed] { finished(key, computed); }, Qt::QueuedConnection);
        });
      },
      Qt::QueuedConnection);
  return future;
}

void PolishCache::finished(const QString& key, const Entry& entry) {
  done_.insert(key, entry);
  for (const auto& waiter : running_.take(key)) {
    waiter->addResult(entry);
    waiter->finish();
  }
}

std::optional<PolishCache::Entry> PolishCache::awaited(QFuture<Entry> future) {
  future.waitForFinished();
  if (future.isCanceled() || future.resultCount() == 0) return std::nullopt;
  return future.result();
}

std::optional<PolishCache::Entry> PolishCache::awaitedWithin(QFuture<Entry> future, double seconds,
                                                             const ContinuousClock& clock) {
  std::stop_source arrived;
  // Each caller holds a future of its own, so this is its one continuation.
  auto signalled = future.then(QtFuture::Launch::Sync, [arrived](const Entry&) mutable { arrived.request_stop(); });
  Q_UNUSED(signalled);
  if (!future.isFinished() && seconds > 0) clock.sleepFor(seconds, arrived.get_token());
  if (!future.isFinished() || future.isCanceled() || future.resultCount() == 0) return std::nullopt;
  return future.result();
}

}  // namespace pellumar
