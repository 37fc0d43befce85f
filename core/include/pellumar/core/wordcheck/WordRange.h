#pragma once

#include <QtGlobal>

namespace pellumar {

// A half-open run of heard-word indices, lowerBound ..< upperBound.
struct WordRange {
  qint64 lowerBound = 0;
  qint64 upperBound = 0;

  bool isEmpty() const { return upperBound <= lowerBound; }
  qint64 count() const { return isEmpty() ? 0 : upperBound - lowerBound; }

  friend bool operator==(const WordRange&, const WordRange&) = default;
};

}  // namespace pellumar
