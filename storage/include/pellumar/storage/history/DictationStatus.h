#pragma once

#include <QString>
#include <optional>

namespace pellumar::storage {

// The state of a dictation row, stored in `dictations.status` (and, for the insertion outcome,
// `dictations.insertion_outcome`) by its raw name.
enum class DictationStatus { recording, transcribing, ready, inserted, copiedOnly, failed };

QString toString(DictationStatus status);
// Exact, case-sensitive match of the raw name; anything else gives nothing.
std::optional<DictationStatus> dictationStatusFromString(const QString& rawValue);

}  // namespace pellumar::storage
