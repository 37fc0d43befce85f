#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "pellumar/core/base/RequiredHook.h"
#include "flow/dictation/recording/DictationClock.h"
#include "pellumar/platform/insertion/CopiedTextReader.h"
#include "pellumar/platform/insertion/Pasteboard.h"

namespace pellumar::app {

// After a dictation was inserted, watches the clipboard for a while for a spelling the user copies
// in place of a few of its words, and reports the first such pair (heard words, spelling) once.
// Main thread. Only the change count is looked at here; a copy is read by `reader` off this
// thread, and its answer comes back here later: another application slow to hand its copy over
// never holds the main thread.
class PastedSpellingWatcher {
 public:
  using Match = std::function<void(const QString& heardWords, const QString& spelling)>;

  // What was copied within this time after the insertion counts as what was there before.
  static constexpr double startDelaySeconds = 1.5;
  static constexpr double pollSeconds = 1.0;
  static constexpr double windowSeconds = 90.0;

  PastedSpellingWatcher(platform::Pasteboard& pasteboard, platform::CopiedTextReader& reader, DictationClock& clock);

  // Watches for fixes of `inserted`, replacing any earlier watch.
  void watch(const QString& inserted);
  void stop();
  void setOnMatch(Match onMatch) { onMatch_ = std::move(onMatch); }
  // Waiting for the first poll, or polling.
  bool isWatching() const { return !inserted_.isEmpty(); }

 private:
  void begin(const QString& inserted);
  void schedule(double seconds, std::function<void()> work);
  void scheduleTick();
  void poll();
  void examine(const platform::CopiedText& copied);

  platform::Pasteboard& pasteboard_;
  platform::CopiedTextReader& reader_;
  DictationClock& clock_;
  // The delayed start or the next tick; dropping it cancels it, so at most one is ever pending.
  std::unique_ptr<DictationClock::Scheduled> pending_;
  // Work scheduled before the last stop finds another generation and does nothing.
  quint64 generation_ = 0;
  qint64 baseline_ = 0;
  // A read is under way: the next one waits for its answer, and a change meanwhile is read then.
  bool reading_ = false;
  QString inserted_;
  QDateTime deadline_;
  RequiredHook<void(const QString& heardWords, const QString& spelling)> onMatch_{"PastedSpellingWatcher.onMatch"};
  // The answers of reads come back on this thread through it; with it they go when the watcher does.
  QObject answers_;
};

}  // namespace pellumar::app
