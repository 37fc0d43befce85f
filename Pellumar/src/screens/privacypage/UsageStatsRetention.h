#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "pellumar/core/base/RequiredHook.h"

namespace pellumar::app {

// Whether the usage figures of deleted dictations (counts, times, application names) are kept:
// the choice as the store last told it, while a change is under way, and why the last read or
// change failed. The store is reached only through the two operations given, which answer on the
// main thread. Main thread.
class UsageStatsRetention final : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool retainedUsageEnabled READ retainedUsageEnabled NOTIFY changed)
  Q_PROPERTY(bool isUpdatingRetention READ isUpdatingRetention NOTIFY changed)
  Q_PROPERTY(QString retentionError READ retentionErrorText NOTIFY changed)

 public:
  // Each answers the stored choice, or why it could not be read or changed.
  using Answer = std::function<void(bool enabled, std::optional<QString> failure)>;
  struct Services {
    RequiredHook<void(Answer)> read{"UsageStatsRetention.Services.read"};
    RequiredHook<void(bool enabled, Answer)> write{"UsageStatsRetention.Services.write"};
  };

  explicit UsageStatsRetention(Services services, QObject* parent = nullptr);

  bool retainedUsageEnabled() const { return enabled_; }
  bool isUpdatingRetention() const { return updating_; }
  const std::optional<QString>& retentionError() const { return error_; }

  Q_INVOKABLE void refresh() { refresh({}); }
  // `done` runs once the store has answered.
  void refresh(std::function<void()> done);
  // `done` runs once the store has answered (or at once while a change is under way).
  void setRetentionEnabled(bool enabled, std::function<void()> done = {});

 signals:
  void changed();

 private:
  QString retentionErrorText() const { return error_.value_or(QString()); }
  void take(bool enabled, std::optional<QString> failure);

  Services services_;
  bool enabled_ = false;
  bool updating_ = false;
  std::optional<QString> error_;
};

}  // namespace pellumar::app
