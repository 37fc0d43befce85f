#pragma once

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QThread>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pellumar {

class ContinuousClock;

// The polished result of every piece of one long dictation, keyed by the piece's text, so that
// the pieces polished while the user still speaks are ready when the dictation ends. An actor:
// its state lives on its own thread, every operation returns a future, and a key is computed at
// most once however many callers ask for it at the same time; later callers of a key whose
// polish is running join it. The computations run beside the actor (on its own pool), so it keeps
// answering while a polish is under way. Entries are never dropped; one cache serves one long
// dictation and goes with it.
class PolishCache {
 public:
  struct Entry {
    QString text;
    bool modelUsed = false;  // a text model wrote `text`
    bool rejected = false;   // a model's answer was refused and the rules wrote `text`
    friend bool operator==(const Entry&, const Entry&) = default;
  };
  // Cannot fail: a failed polish is an Entry that says so.
  using Compute = std::function<Entry()>;

  PolishCache();
  // Waits for the computations under way; callers still waiting get a cancelled future.
  ~PolishCache();
  PolishCache(const PolishCache&) = delete;
  PolishCache& operator=(const PolishCache&) = delete;

  // How many counted lookups were served a finished or running result.
  QFuture<int> hits() const;
  // The finished entry of `key`; nothing while its polish still runs.
  QFuture<std::optional<Entry>> entry(const QString& key) const;
  // Whether `key` is finished or running.
  QFuture<bool> isKnown(const QString& key) const;
  // The entry of `key`: the finished one, the running one once it ends, or a new computation by
  // `compute`, which is then stored. Only a caller with `countsAsHit` served without starting a
  // computation adds to hits(). A caller that stops waiting leaves the computation running.
  QFuture<Entry> value(const QString& key, bool countsAsHit, Compute compute);

  // The entry of `future` once it has one; nothing when it was cancelled.
  static std::optional<Entry> awaited(QFuture<Entry> future);
  // The entry of `future` if it arrives within `seconds` on `clock`; nothing after that.
  static std::optional<Entry> awaitedWithin(QFuture<Entry> future, double seconds, const ContinuousClock& clock);

 private:
  template <typename T, typename Operation>
  QFuture<T> onActor(Operation operation) const;
  void finished(const QString& key, const Entry& entry);

  QThread thread_;
  QObject* actor_;  // lives on thread_
  QThreadPool computations_;
  // Touched on thread_ only.
  QHash<QString, Entry> done_;
  QHash<QString, std::vector<std::shared_ptr<QPromise<Entry>>>> running_;
  int hits_ = 0;
  // The cache is ending: no computation starts.
  bool closing_ = false;
};

}  // namespace pellumar
