#pragma once

#include <QString>
#include <QStringList>

namespace pellumar {

// A word of the unstable tail enters the preview only after two successive decodes produced it
// at the same position.
struct LiveTailAgreement {
  QStringList previous;

  // The agreed leading words of the new tail, as they were written in it.
  QString agreed(const QString& tail);
  void reset() { previous.clear(); }
};

}  // namespace pellumar
