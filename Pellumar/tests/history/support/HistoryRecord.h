/*
 * Builds a finished dictation for tests to put in a store, with a new random id each time, so
 * records with equal text stay distinct when looked up by id.
 */
#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <optional>

#include "pellumar/storage/history/DictationRecord.h"

namespace pellumar::app::testing {

// A dictation the history holds, inserted in English.
inline storage::DictationRecord historyRecord(const QString& text, const QDateTime& startedAt,
                                              storage::DictationCategory category = storage::DictationCategory::notes,
                                              std::optional<QString> app = std::nullopt) {
  // Fields not set below keep their defaults; callers adjust the returned copy, as for a failed
  // status.
  storage::DictationRecord r;
  r.id = QUuid::createUuid();
  r.startedAt = startedAt;
  r.finalTranscript = text;
  r.status = storage::DictationStatus::inserted;
  r.language = QStringLiteral("en");
  r.category = category;
  r.targetAppName = std::move(app);
  return r;
}

}  // namespace pellumar::app::testing
