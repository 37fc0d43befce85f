#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "flow/dictation/target/DictationHistoryAccess.h"
#include "screens/insights/InsightsStore.h"
#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/core/concurrency/OneShotTimer.h"
#include "pellumar/core/settings/SettingsStore.h"
#include "pellumar/platform/time/SystemTimeZone.h"
#include "pellumar/storage/insights/DateInterval.h"
#include "pellumar/storage/insights/InsightsReport.h"
#include "pellumar/storage/insights/LocalInsightsSnapshot.h"

namespace pellumar::app {

// The usage figures of the settings pages: the whole-history snapshot and the events it was worked
// out from, read from the store in one call, and the Insights page's report of the chosen range,
// worked out away from the main thread. Of overlapping loads and of overlapping computations only
// the one started last is published. It reloads when the application becomes active, just after
// local midnight and when the time zone changes. Main thread only.
class InsightsViewModel final : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString range READ rangeName NOTIFY rangeChanged)
  Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY errorMessageChanged)
  Q_PROPERTY(bool retainedUsageEnabled READ retainedUsageEnabled NOTIFY retentionChanged)
  Q_PROPERTY(bool isUpdatingRetention READ isUpdatingRetention NOTIFY retentionChanged)
  Q_PROPERTY(QString retentionError READ retentionErrorText NOTIFY retentionChanged)

 public:
  // The range chosen on the Insights page, in the standard store.
  static inline const QString rangeKey = QStringLiteral("insights.range");

  struct Services {
    DictationHistoryAccess& history;
    // Where the range is kept; without one the range is a month and is not kept.
    SettingsStore* defaults = nullptr;
    // The zone days are counted in; without one, the zone `now` reads in.
    std::shared_ptr<platform::SystemTimeZone> timeZone = {};
    // Fires just after local midnight; without one the day's turn reloads nothing.
    std::unique_ptr<OneShotTimer> dayTurn = {};
    // The store calls; without them, the history store's.
    std::shared_ptr<InsightsStore> store = {};
    // The current instant; read on the main thread.
    RequiredHook<QDateTime()> now{"InsightsViewModel.now"};
    // Runs a report computation away from the main thread; the computation holds no part of the
    // model, so whatever runs it may outlive the model.
    RequiredHook<void(std::function<void()>)> background{"InsightsViewModel.background"};
  };

  explicit InsightsViewModel(Services services, QObject* parent = nullptr);
  ~InsightsViewModel() override;

  const storage::LocalInsightsSnapshot& snapshot() const { return snapshot_; }
  const storage::InsightsReport& report() const { return report_; }
  storage::InsightsRange range() const { return range_; }
  QString rangeName() const { return storage::toString(range_); }
  const std::optional<QString>& errorMessage() const { return errorMessage_; }
  QString errorMessageText() const { return errorMessage_.value_or(QString()); }
  bool retainedUsageEnabled() const { return retainedUsageEnabled_; }
  bool isUpdatingRetention() const { return isUpdatingRetention_; }
  const std::optional<QString>& retentionError() const { return retentionError_; }
  QString retentionErrorText() const { return retentionError_.value_or(QString()); }
  // Report computations started so far.
  qint64 generation() const { return generation_; }
  // From the start of the window's first day to now; nothing for all time.
  std::optional<storage::DateInterval> selectedInterval() const;

  // Returns at once; the figures are republished when the store has answered.
  Q_INVOKABLE void refresh();
  // Returns at once; the report of the new range follows. The range already chosen costs nothing.
  void select(storage::InsightsRange range);
  Q_INVOKABLE void select(const QString& rangeName);
  // Returns at once; ignored while a switch is being applied. Its end is told by retentionChanged.
  Q_INVOKABLE void setRetentionEnabled(bool enabled);

 signals:
  void snapshotChanged();
  void reportChanged();
  void rangeChanged();
  void errorMessageChanged();
  void retentionChanged();

 private:
  QDateTime now() const;
  storage::InsightCalendar calendar(const QDateTime& now) const;
  void recalculateReport();
  void armForTheNextDay(const QDateTime& now);

  Services services_;
  storage::LocalInsightsSnapshot snapshot_ = storage::LocalInsightsSnapshot::empty();
  storage::InsightsReport report_ = storage::InsightsReport::empty();
  storage::InsightsRange range_ = storage::InsightsRange::month;
  std::optional<QString> errorMessage_;
  bool retainedUsageEnabled_ = false;
  bool isUpdatingRetention_ = false;
  std::optional<QString> retentionError_;
  // Shared with the computations that read them.
  std::shared_ptr<const std::vector<storage::DictationInsightEvent>> events_ =
      std::make_shared<const std::vector<storage::DictationInsightEvent>>();
  qint64 generation_ = 0;
  qint64 loadGeneration_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace pellumar::app
