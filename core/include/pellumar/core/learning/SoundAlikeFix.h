#pragma once

#include <QHash>
#include <QString>

namespace pellumar {

// One Dictionary repair as the user sees it: the words the engine wrote, and the Dictionary word
// written in their place. Two fixes are the same when their keys are, so «Cube Control» → kubectl
// and «cube-control» → Kubectl are one fix.
struct SoundAlikeFix {
  QString heard;
  QString written;

  // The folded letters of `heard`, "→", then `written` lower-cased.
  QString key() const;
  QString id() const { return key(); }

  friend bool operator==(const SoundAlikeFix& left, const SoundAlikeFix& right) { return left.key() == right.key(); }
};

inline size_t qHash(const SoundAlikeFix& fix, size_t seed = 0) { return qHash(fix.key(), seed); }

}  // namespace pellumar
