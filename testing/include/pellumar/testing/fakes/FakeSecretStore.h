#pragma once

#include <QHash>
#include <QString>
#include <deque>
#include <mutex>
#include <optional>

#include "pellumar/platform/secrets/SecretStore.h"

namespace pellumar::platform {

// A secret store in memory. Tests can queue failures for the next calls, for cases a real
// Secret Service does not produce on demand (a duplicate-item answer, a refused lookup), and
// count how often the store was asked.
class FakeSecretStore final : public SecretStore {
 public:
  Expected<QByteArray, SecretStoreError> find(const QString& service, const QString& account) override;
  Status<SecretStoreError> add(const QString& service, const QString& account, const QByteArray& secret) override;
  Status<SecretStoreError> remove(const QString& service, const QString& account) override;

  // The next find() or add() fails with this status before looking at the items.
  void failNextFind(int status);
  void failNextAdd(int status);
  // Every add() answers `duplicateItem` and stores nothing, as a store that keeps racing would.
  void answerDuplicateOnEveryAdd(bool on);
  // Puts an item in place directly, as another process would.
  void put(const QString& service, const QString& account, const QByteArray& secret);
  std::optional<QByteArray> item(const QString& service, const QString& account) const;

  int findCalls() const;
  int addCalls() const;

 private:
  static QString keyFor(const QString& service, const QString& account);

  mutable std::mutex mutex_;
  QHash<QString, QByteArray> items_;
  std::deque<int> findFailures_;
  std::deque<int> addFailures_;
  bool duplicateOnEveryAdd_ = false;
  int findCalls_ = 0;
  int addCalls_ = 0;
};

}  // namespace pellumar::platform
