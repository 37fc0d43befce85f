#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "dictation/DictationHistoryAccess.h"
#include "pellumar/core/concurrency/OneShotTimer.h"

namespace pellumar::app {

// The tray's count of today's dictations and words. It is counted again when a dictation is
// stored, changed or deleted, and when the day has turned, so that opening the menu reads
// nothing from the history; a count is one query on the store's queue and opens no text. With a
// timer it is also counted afresh just after midnight, so the tool tip never shows yesterday's.
class TodayUsageCount {
 public:
  struct Services {
    DictationHistoryAccess& history;
    std::function<QDateTime()> now;
    // Shows the summary in the tray (menu entry and tool tip).
    std::function<void(const QString& summary)> show;
  };

  explicit TodayUsageCount(Services services, std::unique_ptr<OneShotTimer> dayTurn = nullptr);

  // Something in the history changed: count again, if the store is open.
  void dictationsChanged();
  // The menu is about to open: counts only when today has not been counted yet.
  void menuWillOpen();

 private:
  void count();
  void armForTheNextDay(const QDateTime& now);

  Services services_;
  std::unique_ptr<OneShotTimer> dayTurn_;
  std::optional<QDate> countedDay_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace pellumar::app
