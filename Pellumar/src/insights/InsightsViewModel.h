#pragma once

#include <QDateTime>
#include <QObject>
#include <functional>
#include <memory>

#include "dictation/DictationHistoryAccess.h"
#include "pellumar/storage/insights/LocalInsightsSnapshot.h"

namespace pellumar::app {

// The usage figures of the whole saved history, as the settings pages show them: the snapshot
// is worked out on the store's queue and published here on the main thread. A read that fails
// is logged and leaves the last snapshot in place. Main thread only.
class InsightsViewModel final : public QObject {
  Q_OBJECT

 public:
  struct Services {
    DictationHistoryAccess& history;
    std::function<QDateTime()> now;
  };

  explicit InsightsViewModel(Services services, QObject* parent = nullptr);
  ~InsightsViewModel() override;

  const storage::LocalInsightsSnapshot& snapshot() const { return snapshot_; }

  // Returns at once; the snapshot is republished when the store has answered. Of reads that
  // overlap, only the newest publishes.
  void refresh();

 signals:
  void snapshotChanged();

 private:
  Services services_;
  storage::LocalInsightsSnapshot snapshot_ = storage::LocalInsightsSnapshot::empty();
  quint64 generation_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace pellumar::app
