/*
 * Gives each recorder error a fixed identifier and a translated sentence.
 */
#include "pellumar/core/audio/RecorderError.h"

#include <QCoreApplication>

namespace pellumar::RecorderErrors {

// Neither switch has a default branch, so a compiler that checks enum switches can point out a new
// enumerator without a case.
QString toString(RecorderError error) {
  switch (error) {
    case RecorderError::unableToCreateRecorder:
      return QStringLiteral("unableToCreateRecorder");
    case RecorderError::unableToStart:
      return QStringLiteral("unableToStart");
    case RecorderError::invalidInputFormat:
      return QStringLiteral("invalidInputFormat");
    case RecorderError::writeFailed:
      return QStringLiteral("writeFailed");
  }
  return {};
}

// The English sentence is also the lookup key for its translation: changing its wording drops the
// existing translation until the catalogs follow.
QString description(RecorderError error) {
  switch (error) {
    case RecorderError::unableToCreateRecorder:
      return QCoreApplication::translate("RecorderError", "Pellumar could not open the microphone.");
    case RecorderError::unableToStart:
      return QCoreApplication::translate("RecorderError", "Pellumar could not start recording.");
    case RecorderError::invalidInputFormat:
      return QCoreApplication::translate("RecorderError", "The selected microphone returned an unsupported audio format.");
    case RecorderError::writeFailed:
      return QCoreApplication::translate("RecorderError", "The recording could not be saved completely.");
  }
  // Reached only by a value outside the listed enumerators, which yields a null string.
  return {};
}

}  // namespace pellumar::RecorderErrors
