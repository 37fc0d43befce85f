#pragma once

#include <QString>
#include <QUuid>
#include <optional>

#include "pellumar/storage/vault/VaultError.h"

namespace pellumar::app {

// A transcript shown for review, and what inserting it later needs.
struct PendingReviewInsertion {
  QString originalText;
  // The language scope of learned corrections: "all", "hinglish" or a two-letter language code.
  QString correctionScope;
  std::optional<QUuid> historyID;
  // The record is kept in the history.
  bool shouldPersist = false;
  // Storing the transcript failed: the record must not be written again, and the insertion says so.
  std::optional<storage::VaultError> historySaveError;
  std::optional<qint64> insertionTarget;
};

}  // namespace pellumar::app
