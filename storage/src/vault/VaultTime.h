#pragma once

#include <QDateTime>
#include <cmath>

namespace pellumar::storage::VaultTime {

// Points in time are stored as REAL seconds since 1970.
inline double seconds(const QDateTime& time) { return static_cast<double>(time.toMSecsSinceEpoch()) / 1000.0; }

inline QDateTime fromSeconds(double seconds) {
  return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(seconds * 1000.0)), Qt::UTC);
}

}  // namespace pellumar::storage::VaultTime
