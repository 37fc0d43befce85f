#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "pellumar/core/concurrency/OneShotTimer.h"
#include "screens/settingswindow/ModelMismatchAlert.h"

namespace pellumar::app {

// The alert held over the Models page and the toast that shows it: a new alert shows at once
// and hides 2.5 s later; 0.28 s after the hide (the time the toast takes to leave) the alert
// that was shown is cleared. An alert raised meanwhile is never cleared by an earlier one's
// hide. Main thread only.
class ModelMismatchToast final : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
  Q_PROPERTY(QString title READ title NOTIFY textsChanged)
  Q_PROPERTY(QString description READ description NOTIFY textsChanged)

 public:
  static constexpr double shownSeconds = 2.5;
  static constexpr double clearDelaySeconds = 0.28;

  ModelMismatchToast(std::unique_ptr<OneShotTimer> hideTimer, std::unique_ptr<OneShotTimer> clearTimer,
                     QObject* parent = nullptr);

  // The held alert, written by the page that raises it; none hides the toast at once.
  const std::optional<ModelMismatchAlert>& alert() const { return alert_; }
  void setAlert(std::optional<ModelMismatchAlert> alert);
  // A new alert with these texts (a fresh token, so the same texts again restart the toast).
  Q_INVOKABLE void raise(const QString& title, const QString& description);

  bool shown() const { return shown_; }
  QString title() const { return texts_.title; }
  QString description() const { return texts_.description; }

 signals:
  void alertChanged();
  void shownChanged();
  void textsChanged();

 private:
  void setShown(bool shown);
  void hide();

  std::unique_ptr<OneShotTimer> hideTimer_;
  std::unique_ptr<OneShotTimer> clearTimer_;
  std::optional<ModelMismatchAlert> alert_;
  // What the toast shows; kept while it leaves, so that its texts do not vanish mid-fade.
  ModelMismatchAlert texts_;
  bool shown_ = false;
};

}  // namespace pellumar::app
