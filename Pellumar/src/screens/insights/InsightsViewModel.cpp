#include "screens/insights/InsightsViewModel.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>

#include "screens/insights/HistoryInsightsStore.h"

namespace pellumar::app {

using storage::InsightCalendar;
using storage::InsightsRange;
using storage::InsightsReport;

InsightsViewModel::InsightsViewModel(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  if (!services_.store) services_.store = std::make_shared<HistoryInsightsStore>(services_.history);
  if (services_.defaults) {
    if (const auto stored = services_.defaults->stringValue(rangeKey)) {
      range_ = storage::insightsRangeFromString(*stored).value_or(InsightsRange::month);
    }
  }
  std::weak_ptr<bool> alive = alive_;
  if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    connect(gui, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
      if (state == Qt::ApplicationActive) refresh();
    });
  }
  if (services_.timeZone) {
    services_.timeZone->onChange([this, alive] {
      if (!alive.expired()) refresh();
    });
  }
  refresh();
}

InsightsViewModel::~InsightsViewModel() {
  // A computation still running finishes; its answer finds the model gone.
  *alive_ = false;
}

QDateTime InsightsViewModel::now() const {
  const QDateTime now = services_.now();
  // The clock read in the zone the user's clock is set to now.
  if (services_.timeZone) return now.toTimeZone(services_.timeZone->current());
  return now;
}

InsightCalendar InsightsViewModel::calendar(const QDateTime& now) const {
  return services_.timeZone ? InsightCalendar(services_.timeZone->current()) : InsightCalendar(now.timeZone());
}

void InsightsViewModel::refresh() {
  const QDateTime now = this->now();
  const qint64 load = ++loadGeneration_;
  std::weak_ptr<bool> alive = alive_;
  armForTheNextDay(now);
  services_.store->load(now, calendar(now), [this, alive, load](Expected<InsightsStore::Loaded, QString> loaded) {
    // Loads overlap: one that lands after a later one started would show older figures as new.
    if (alive.expired() || load != loadGeneration_) return;
    if (!loaded) {
      errorMessage_ = loaded.error();
      emit errorMessageChanged();
      return;
    }
    events_ = std::make_shared<const std::vector<storage::DictationInsightEvent>>(std::move(loaded->events));
    snapshot_ = std::move(loaded->snapshot);
    const bool retentionMoved = retainedUsageEnabled_ != loaded->retainedUsageEnabled;
    retainedUsageEnabled_ = loaded->retainedUsageEnabled;
    const bool hadError = errorMessage_.has_value();
    errorMessage_.reset();
    emit snapshotChanged();
    if (retentionMoved) emit retentionChanged();
    if (hadError) emit errorMessageChanged();
    recalculateReport();
  });
}

void InsightsViewModel::recalculateReport() {
  const qint64 token = ++generation_;
  const QDateTime now = this->now();
  std::weak_ptr<bool> alive = alive_;
  QPointer<InsightsViewModel> self(this);
  services_.background([self, alive, token, events = events_, range = range_, now, calendar = calendar(now),
                        coverage = snapshot_.coverageStart] {
    auto report = std::make_shared<InsightsReport>(InsightsReport::calculate(*events, range, now, calendar, coverage));
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, alive, token, report] {
          if (alive.expired() || !self || token != self->generation_) return;
          self->report_ = std::move(*report);
          emit self->reportChanged();
        },
        Qt::QueuedConnection);
  });
}

void InsightsViewModel::select(InsightsRange range) {
  if (range == range_) return;
  range_ = range;
  if (services_.defaults) services_.defaults->setString(rangeKey, storage::toString(range));
  emit rangeChanged();
  // From the events already read: the store is not asked again.
  recalculateReport();
}

void InsightsViewModel::select(const QString& rangeName) {
  if (const auto range = storage::insightsRangeFromString(rangeName)) select(*range);
}

void InsightsViewModel::setRetentionEnabled(bool enabled) {
  // A second switch while one is being applied is ignored, not queued.
  if (isUpdatingRetention_) return;
  isUpdatingRetention_ = true;
  retentionError_.reset();
  emit retentionChanged();
  std::weak_ptr<bool> alive = alive_;
  services_.store->setRetention(enabled, now(), [this, alive, enabled](Status<QString> set) {
    if (alive.expired()) return;
    if (!set) {
      retentionError_ = set.error();
    } else {
      // Never ahead of the store.
      retainedUsageEnabled_ = enabled;
      refresh();
    }
    isUpdatingRetention_ = false;
    emit retentionChanged();
  });
}

std::optional<storage::DateInterval> InsightsViewModel::selectedInterval() const {
  const auto days = storage::dayCount(range_);
  if (!days) return std::nullopt;
  const QDateTime now = this->now();
  const InsightCalendar calendar = this->calendar(now);
  const auto today = calendar.startOfDay(now.toMSecsSinceEpoch());
  if (!today) return std::nullopt;
  const auto back = calendar.addingDays(*today, -static_cast<int>(*days - 1));
  if (!back) return std::nullopt;
  // A day that a clock change made start after midnight still starts at its own first instant.
  const auto start = calendar.startOfDay(*back);
  if (!start) return std::nullopt;
  return storage::DateInterval{QDateTime::fromMSecsSinceEpoch(*start, now.timeZone()), now};
}

void InsightsViewModel::armForTheNextDay(const QDateTime& now) {
  if (!services_.dayTurn) return;
  const InsightCalendar calendar = this->calendar(now);
  const qint64 instant = now.toMSecsSinceEpoch();
  const auto today = calendar.startOfDay(instant);
  const auto tomorrow = today ? calendar.addingDays(*today, 1) : std::nullopt;
  const auto next = tomorrow ? calendar.startOfDay(*tomorrow) : std::nullopt;
  // An hour on when the calendar cannot say; a second past midnight so that the load falls in
  // the new day whatever the timer's slack.
  const double seconds = next && *next > instant ? static_cast<double>(*next - instant) / 1000.0 + 1 : 3600;
  std::weak_ptr<bool> alive = alive_;
  services_.dayTurn->arm(seconds, [this, alive] {
    if (!alive.expired()) refresh();
  });
}

}  // namespace pellumar::app
