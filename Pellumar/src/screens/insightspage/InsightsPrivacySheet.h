#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "pellumar/core/base/RequiredHook.h"

namespace pellumar::app {

// The Insights page's privacy sheet: what the figures are made of, and the one choice of keeping
// usage figures after their transcripts expire. The switch never applies a change by itself: it
// records the wanted value, and only the confirmation alert hands it to the insights model, which
// turns it into a store change (turning it off deletes what was kept). Main thread.
class InsightsPrivacySheet final : public QObject {
  Q_OBJECT
  // The model's values: the switch shows `retainedUsageEnabled` until the model publishes another.
  Q_PROPERTY(bool retainedUsageEnabled READ retainedUsageEnabled NOTIFY retentionChanged)
  Q_PROPERTY(bool switchEnabled READ switchEnabled NOTIFY retentionChanged)
  Q_PROPERTY(QString retentionError READ retentionError NOTIFY retentionChanged)
  // The change waiting for its confirmation; while there is one the alert is shown.
  Q_PROPERTY(bool hasPendingRetention READ hasPendingRetention NOTIFY pendingChanged)
  Q_PROPERTY(QString alertTitle READ alertTitle NOTIFY pendingChanged)
  Q_PROPERTY(QString alertMessage READ alertMessage NOTIFY pendingChanged)
  Q_PROPERTY(QString alertConfirmTitle READ alertConfirmTitle NOTIFY pendingChanged)
  Q_PROPERTY(bool alertDestructive READ alertDestructive NOTIFY pendingChanged)
  Q_PROPERTY(QString heading READ heading CONSTANT)
  Q_PROPERTY(QString explanation READ explanation CONSTANT)
  Q_PROPERTY(QString switchLabel READ switchLabel CONSTANT)
  Q_PROPERTY(QString keptNote READ keptNote CONSTANT)

 public:
  struct Services {
    RequiredHook<bool()> retainedUsageEnabled{"InsightsPrivacySheet.retainedUsageEnabled"};
    RequiredHook<bool()> isUpdatingRetention{"InsightsPrivacySheet.isUpdatingRetention"};
    // Empty when the last change did not fail.
    RequiredHook<QString()> retentionError{"InsightsPrivacySheet.retentionError"};
    // Starts the change and returns at once; its end comes as `reload`.
    RequiredHook<void(bool)> setRetentionEnabled{"InsightsPrivacySheet.setRetentionEnabled"};
  };

  explicit InsightsPrivacySheet(Services services, QObject* parent = nullptr);

  bool retainedUsageEnabled() const { return services_.retainedUsageEnabled(); }
  bool switchEnabled() const { return !services_.isUpdatingRetention(); }
  QString retentionError() const { return services_.retentionError(); }
  const std::optional<bool>& pendingRetention() const { return pendingRetention_; }
  bool hasPendingRetention() const { return pendingRetention_.has_value(); }
  QString alertTitle() const;
  QString alertMessage() const;
  QString alertConfirmTitle() const;
  bool alertDestructive() const { return pendingRetention_ == false; }
  static QString heading();
  static QString explanation();
  static QString switchLabel();
  static QString keptNote();

  // The user flipped the switch to `wanted`: the alert asks. Ignored while a change is applied.
  Q_INVOKABLE void flip(bool wanted);
  // "Cancel", or the alert closed any other way: nothing changes.
  Q_INVOKABLE void cancel();
  // The confirming button: the pending value goes to the model.
  Q_INVOKABLE void confirm();

  // The model published new retention values.
  void reload() { emit retentionChanged(); }

 signals:
  void retentionChanged();
  void pendingChanged();

 private:
  Services services_;
  std::optional<bool> pendingRetention_;
};

}  // namespace pellumar::app
