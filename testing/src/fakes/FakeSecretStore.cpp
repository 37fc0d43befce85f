/*
 * Keeps secrets in a map by service and account and lets a test queue failures. find and add are
 * counted and use up a queued status before they look at the items. put and item bypass queues and
 * counters, so a test can prepare and inspect the contents without disturbing either.
 */
#include "pellumar/testing/fakes/FakeSecretStore.h"

namespace pellumar::platform {

QString FakeSecretStore::keyFor(const QString& service, const QString& account) {
  // The null character keeps the pairs apart: without it, "ab" with "c" and "a" with "bc" would
  // share the key "abc".
  return service + QChar(0) + account;
}

Expected<QByteArray, SecretStoreError> FakeSecretStore::find(const QString& service, const QString& account) {
  std::lock_guard guard(mutex_);
  ++findCalls_;
  // Each queued status fails one call, in the order queued: after two failNextFind calls, two
  // finds fail and the third looks at the items.
  if (!findFailures_.empty()) {
    const int status = findFailures_.front();
    findFailures_.pop_front();
    return unexpected(SecretStoreError{status, QStringLiteral("queued failure")});
  }
  const auto it = items_.constFind(keyFor(service, account));
  if (it == items_.constEnd()) return unexpected(SecretStoreError{SecretStoreStatus::itemNotFound, QStringLiteral("not found")});
  return *it;
}

Status<SecretStoreError> FakeSecretStore::add(const QString& service, const QString& account, const QByteArray& secret) {
  std::lock_guard guard(mutex_);
  ++addCalls_;
  if (!addFailures_.empty()) {
    const int status = addFailures_.front();
    addFailures_.pop_front();
    return unexpected(SecretStoreError{status, QStringLiteral("queued failure")});
  }
  // An existing secret is never overwritten here; it has to be removed first, whereas put replaces
  // it. With duplicateOnEveryAdd_ set, even an absent item is reported as a duplicate and nothing
  // is stored.
  if (duplicateOnEveryAdd_ || items_.contains(keyFor(service, account))) {
    return unexpected(SecretStoreError{SecretStoreStatus::duplicateItem, QStringLiteral("duplicate")});
  }
  items_.insert(keyFor(service, account), secret);
  return Done{};
}

Status<SecretStoreError> FakeSecretStore::remove(const QString& service, const QString& account) {
  std::lock_guard guard(mutex_);
  // A count of zero removed entries means there was no such item.
  if (items_.remove(keyFor(service, account)) == 0) {
    return unexpected(SecretStoreError{SecretStoreStatus::itemNotFound, QStringLiteral("not found")});
  }
  return Done{};
}

void FakeSecretStore::failNextFind(int status) {
  std::lock_guard guard(mutex_);
  findFailures_.push_back(status);
}

void FakeSecretStore::failNextAdd(int status) {
  std::lock_guard guard(mutex_);
  addFailures_.push_back(status);
}

void FakeSecretStore::answerDuplicateOnEveryAdd(bool on) {
  std::lock_guard guard(mutex_);
  duplicateOnEveryAdd_ = on;
}

void FakeSecretStore::put(const QString& service, const QString& account, const QByteArray& secret) {
  std::lock_guard guard(mutex_);
  items_.insert(keyFor(service, account), secret);
}

std::optional<QByteArray> FakeSecretStore::item(const QString& service, const QString& account) const {
  std::lock_guard guard(mutex_);
  const auto it = items_.constFind(keyFor(service, account));
  if (it == items_.constEnd()) return std::nullopt;
  return *it;
}

int FakeSecretStore::findCalls() const {
  std::lock_guard guard(mutex_);
  return findCalls_;
}

int FakeSecretStore::addCalls() const {
  std::lock_guard guard(mutex_);
  return addCalls_;
}

}  // namespace pellumar::platform
