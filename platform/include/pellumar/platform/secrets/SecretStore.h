#pragma once

#include <QByteArray>
#include <QString>

#include "pellumar/core/base/Expected.h"

namespace pellumar::platform {

// Why the secret store refused or failed a request. `status` keeps the numbers that callers
// store or show, so that "not found" and "already there" can be told apart from every other
// failure; `message` is the backend's own explanation, for logs and never containing a secret.
struct SecretStoreError {
  int status = 0;
  QString message;
  friend bool operator==(const SecretStoreError&, const SecretStoreError&) = default;
};

namespace SecretStoreStatus {
inline constexpr int itemNotFound = -25300;
inline constexpr int duplicateItem = -25299;
// No secret store answers on this session (no Secret Service on the bus).
inline constexpr int notAvailable = -25291;
// The store answered but refused or failed the request (locked, denied, broken).
inline constexpr int failed = -25293;
}  // namespace SecretStoreStatus

// The user's per-account secret store. An item is named by a service and an account; it holds
// bytes that only this user can read while logged in and that are never copied elsewhere.
class SecretStore {
 public:
  virtual ~SecretStore() = default;

  // The bytes of the item, or `itemNotFound`.
  virtual Expected<QByteArray, SecretStoreError> find(const QString& service, const QString& account) = 0;
  // Adds a new item; fails with `duplicateItem` when one already exists (it is left unchanged).
  virtual Status<SecretStoreError> add(const QString& service, const QString& account, const QByteArray& secret) = 0;
  // Removes every item of that name; fails with `itemNotFound` when there was none.
  virtual Status<SecretStoreError> remove(const QString& service, const QString& account) = 0;
};

}  // namespace pellumar::platform
