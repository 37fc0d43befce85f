#pragma once

#include <QString>

namespace pellumar {

// A word the user keeps saying that is no everyday word (a name, a product, jargon), in its most
// frequent written form, with the number of dictations it was found in.
struct LearnedTerm {
  QString text;
  qint64 dictationCount = 0;

  QString id() const { return text.toLower(); }

  friend bool operator==(const LearnedTerm&, const LearnedTerm&) = default;
};

}  // namespace pellumar
