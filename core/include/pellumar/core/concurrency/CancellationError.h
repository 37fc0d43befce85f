#pragma once

#include <QString>

namespace pellumar {

// The failure of a step whose task was asked to stop before it produced its outcome.
struct CancellationError {
  QString description() const { return QStringLiteral("The operation was cancelled."); }
  friend bool operator==(const CancellationError&, const CancellationError&) = default;
};

}  // namespace pellumar
