/*
 * Turns a retry refusal into the text shown for it: the refusals are translated here, while the
 * error of a preparation step is returned as it came.
 */
#include "flow/recovery/HistoryRetryError.h"

#include <QCoreApplication>

namespace pellumar::app {

QString HistoryRetryError::localizedDescription() const {
  switch (kind) {
    case Kind::busy:
      return QCoreApplication::translate("HistoryRetry", "Finish the current dictation before retrying.");
    case Kind::recoveryAudioUnavailable:
      return QCoreApplication::translate("HistoryRetry", "The recovery audio is no longer available.");
    case Kind::noSpeechEngine:
      return QCoreApplication::translate("HistoryRetry", "No speech engine is available.");
    case Kind::incompatibleEngine:
      return QCoreApplication::translate("HistoryRetry", "This recording used ") + detail +
             QCoreApplication::translate("HistoryRetry", ". Select a compatible engine before retrying.");
    case Kind::preparationFailed:
      return detail;
  }
  // Only a value outside the enumerators gets here; without a default label, compilers that check
  // enum switches can report a kind added without text.
  return detail;
}

}  // namespace pellumar::app
