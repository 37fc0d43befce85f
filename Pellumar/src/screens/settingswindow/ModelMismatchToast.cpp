/*
 * Runs the toast through two timers in turn: showing an alert arms the hide, and the hide arms the
 * clearing of the alert.
 */
#include "screens/settingswindow/ModelMismatchToast.h"

namespace pellumar::app {

ModelMismatchToast::ModelMismatchToast(std::unique_ptr<OneShotTimer> hideTimer, std::unique_ptr<OneShotTimer> clearTimer,
                                       QObject* parent)
    : QObject(parent), hideTimer_(std::move(hideTimer)), clearTimer_(std::move(clearTimer)) {}

void ModelMismatchToast::setAlert(std::optional<ModelMismatchAlert> alert) {
  if (alert == alert_) return;
  alert_ = std::move(alert);
  emit alertChanged();
  // Either timer may still be armed for the previous alert and would cut the new one short.
  hideTimer_->cancel();
  clearTimer_->cancel();
  if (!alert_) {
    setShown(false);
    return;
  }
  const bool textsDiffer = texts_.title != alert_->title || texts_.description != alert_->description;
  texts_ = *alert_;
  if (textsDiffer) emit textsChanged();
  setShown(true);
  hideTimer_->arm(shownSeconds, [this] { hide(); });
}

void ModelMismatchToast::raise(const QString& title, const QString& description) {
  setAlert(ModelMismatchAlert::make(title, description));
}

void ModelMismatchToast::hide() {
  setShown(false);
  // Copied, token included, so a newer alert with the same texts does not match and stays when
  // this timer fires.
  const ModelMismatchAlert hidden = texts_;
  clearTimer_->arm(clearDelaySeconds, [this, hidden] {
    if (alert_ == hidden) setAlert(std::nullopt);
  });
}

void ModelMismatchToast::setShown(bool shown) {
  if (shown_ == shown) return;
  shown_ = shown;
  emit shownChanged();
}

}  // namespace pellumar::app
