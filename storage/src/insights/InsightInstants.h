#pragma once

#include <QDateTime>
#include <optional>

// Instants are milliseconds since 1970 throughout the insights; 0 is the earliest that counts.
namespace pellumar::storage::InsightInstants {

inline constexpr qint64 epoch = 0;

inline QDateTime instant(qint64 milliseconds) { return QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC); }

inline std::optional<qint64> milliseconds(const QDateTime& time) {
  if (!time.isValid()) return std::nullopt;
  return time.toMSecsSinceEpoch();
}

}  // namespace pellumar::storage::InsightInstants
