/*
 * Converts a dictation status to and from its fixed raw string through one shared table, so the
 * two directions cannot disagree.
 */
#include "pellumar/storage/history/DictationStatus.h"

#include <array>

namespace pellumar::storage {

namespace {
constexpr std::array<std::pair<DictationStatus, const char*>, 6> statusNames{{
    {DictationStatus::recording, "recording"},
    {DictationStatus::transcribing, "transcribing"},
    {DictationStatus::ready, "ready"},
    {DictationStatus::inserted, "inserted"},
    {DictationStatus::copiedOnly, "copiedOnly"},
    {DictationStatus::failed, "failed"},
}};
}  // namespace

QString toString(DictationStatus status) {
  for (const auto& [value, name] : statusNames) {
    if (value == status) return QString::fromLatin1(name);
  }
  // Reached only by a value outside the table; the null string it gives reads back as nullopt.
  return {};
}

std::optional<DictationStatus> dictationStatusFromString(const QString& rawValue) {
  for (const auto& [value, name] : statusNames) {
    if (rawValue == QLatin1String(name)) return value;
  }
  return std::nullopt;
}

}  // namespace pellumar::storage
