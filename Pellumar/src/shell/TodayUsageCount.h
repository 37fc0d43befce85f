#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "flow/dictation/target/DictationHistoryAccess.h"
#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/core/concurrency/OneShotTimer.h"

namespace pellumar::app {

// The tray's usage line: today's figures of the all-time usage snapshot, worked out on the store's
// queue (it opens no text). It is read again when a dictation is stored, changed or deleted, and
// when the day has turned, so that opening the menu reads nothing from the history. With a timer
// it is also read afresh just after midnight, so the tool tip never shows yesterday's. A read
// that fails is logged and shows no line at all: not knowing is not "No dictations today".
class TodayUsageCount {
 public:
  struct Services {
    DictationHistoryAccess& history;
    RequiredHook<QDateTime()> now{"TodayUsageCount::Services.now"};
    // Shows the line in the tray (menu entry and tool tip), or hides it.
    RequiredHook<void(const std::optional<QString>& summary)> show{"TodayUsageCount::Services.show"};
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
