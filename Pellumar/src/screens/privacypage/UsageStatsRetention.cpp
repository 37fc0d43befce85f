#include "screens/privacypage/UsageStatsRetention.h"

#include <QPointer>

namespace pellumar::app {

UsageStatsRetention::UsageStatsRetention(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

void UsageStatsRetention::refresh(std::function<void()> done) {
  QPointer<UsageStatsRetention> self(this);
  services_.read([self, done = std::move(done)](bool enabled, std::optional<QString> failure) {
    // A change under way answers for itself.
    if (self && !self->updating_) self->take(enabled, std::move(failure));
    if (done) done();
  });
}

void UsageStatsRetention::setRetentionEnabled(bool enabled, std::function<void()> done) {
  if (updating_) {
    if (done) done();
    return;
  }
  updating_ = true;
  emit changed();
  QPointer<UsageStatsRetention> self(this);
  services_.write(enabled, [self, done = std::move(done)](bool stored, std::optional<QString> failure) {
    if (self) {
      self->updating_ = false;
      self->take(stored, std::move(failure));
    }
    if (done) done();
  });
}

void UsageStatsRetention::take(bool enabled, std::optional<QString> failure) {
  // A failed read or change leaves the choice shown as it was.
  if (!failure) enabled_ = enabled;
  error_ = std::move(failure);
  emit changed();
}

}  // namespace pellumar::app
