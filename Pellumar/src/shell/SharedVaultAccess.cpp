#include "shell/SharedVaultAccess.h"

#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

namespace pellumar::app {

SharedVaultAccess::SharedVaultAccess(Opener opener, QObject* parent) : QObject(parent), opener_(std::move(opener)) {}

SharedVaultAccess::~SharedVaultAccess() { *alive_ = false; }

void SharedVaultAccess::resolveVault(Done done) {
  if (vault_) {
    // Always later, as for the callers that wait: a caller never runs inside its own request.
    QPointer<SharedVaultAccess> self(this);
    QMetaObject::invokeMethod(this, [self, done = std::move(done)] {
      if (self && self->vault_) done(self->vault_.get());
    }, Qt::QueuedConnection);
    return;
  }
  waiting_.push_back(std::move(done));
  if (waiting_.size() > 1) return;
  ++openingsStarted_;
  QPointer<SharedVaultAccess> self(this);
  QThreadPool::globalInstance()->start([self, opener = opener_, alive = alive_] {
    auto opened = std::make_shared<Opened>(opener ? opener() : Opened(unexpected(storage::VaultError{})));
    // `self` is only looked at on the main thread, where the object lives and dies.
    QMetaObject::invokeMethod(QThreadPool::globalInstance(), [self, opened, alive] {
      if (*alive && self) self->finishOpening(opened);
    }, Qt::QueuedConnection);
  });
}

void SharedVaultAccess::finishOpening(std::shared_ptr<Opened> opened) {
  auto waiting = std::exchange(waiting_, {});
  if (*opened) {
    vault_ = std::move(**opened);
    for (auto& done : waiting) done(vault_.get());
    return;
  }
  const storage::VaultError error = opened->error();
  for (auto& done : waiting) done(unexpected(error));
}

}  // namespace pellumar::app
