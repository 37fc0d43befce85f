#pragma once

#include <QString>

#include "pellumar/storage/vault/VaultError.h"

namespace pellumar::app {

// Why a history operation failed, as the History screens show it. The store's refusal of an
// invalid record is told apart, because the spelling sheet explains it in its own words.
struct HistoryFailure {
  QString description;
  bool isInvalidRecord = false;

  static HistoryFailure of(const storage::VaultError& error);
  // The owner of the store has gone (the application is quitting).
  static HistoryFailure applicationGone();

  friend bool operator==(const HistoryFailure&, const HistoryFailure&) = default;
};

}  // namespace pellumar::app
