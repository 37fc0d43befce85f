#pragma once

#include <QDateTime>
#include <QTimeZone>
#include <map>
#include <memory>

#include "flow/dictation/recording/DictationClock.h"

namespace pellumar::app::testing {

// A clock the test moves by hand; scheduled work runs, in time order, only when it advances.
class ManualDictationClock final : public DictationClock {
 public:
  QDateTime now() const override { return now_; }
  std::unique_ptr<Scheduled> schedule(double seconds, std::function<void()> work) override;
  void advance(double seconds);
  int pendingCount() const;

 private:
  struct Entry {
    qint64 dueMs;
    std::function<void()> work;
  };
  class Handle;
  QDateTime now_ = QDateTime(QDate(2025, 3, 14), QTime(9, 0), Qt::UTC);
  qint64 elapsedMs_ = 0;
  std::shared_ptr<std::map<int, Entry>> entries_ = std::make_shared<std::map<int, Entry>>();
  int nextID_ = 0;
};

}  // namespace pellumar::app::testing
