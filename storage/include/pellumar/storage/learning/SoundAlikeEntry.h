#pragma once

#include <QString>
#include <QUuid>

#include "pellumar/core/learning/CorrectionLanguageScope.h"

namespace pellumar::storage {

// One stored dictation whose Dictionary repairs the History page lists: its raw transcript as the
// engine wrote it, its final text and the language it was corrected for.
struct SoundAlikeEntry {
  QUuid id;
  QString heard;
  QString written;
  CorrectionLanguageScope scope = CorrectionLanguageScope::all;
};

}  // namespace pellumar::storage
