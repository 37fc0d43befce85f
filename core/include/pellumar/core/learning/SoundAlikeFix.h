#pragma once

#include <QHashFunctions>
#include <QString>

namespace pellumar {

// A Dictionary word written in place of what was heard because it sounds alike. The pairs the
// user turned down are kept, so that the same repair is not made again.
struct SoundAlikeFix {
  QString heard;
  QString written;

  friend bool operator==(const SoundAlikeFix&, const SoundAlikeFix&) = default;
};

inline size_t qHash(const SoundAlikeFix& fix, size_t seed = 0) { return qHashMulti(seed, fix.heard, fix.written); }

}  // namespace pellumar
