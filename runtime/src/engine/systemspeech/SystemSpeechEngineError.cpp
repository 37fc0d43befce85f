/*
 * Says why the system speech engine gave no transcript, as a kind plus one detail string.
 * SystemSpeechEngine makes the values through the factories and passes them on as an EngineFailure
 * by way of failure().
 */
#include "pellumar/runtime/engine/systemspeech/SystemSpeechEngineError.h"

#include <QCoreApplication>

namespace pellumar {

SystemSpeechEngineError SystemSpeechEngineError::unsupportedLocale(const QString& localeIdentifier) {
  return {Kind::unsupportedLocale, localeIdentifier};
}

SystemSpeechEngineError SystemSpeechEngineError::notAuthorized(const QString& settingsPlace) {
  return {Kind::notAuthorized, settingsPlace};
}

SystemSpeechEngineError SystemSpeechEngineError::noResult() { return {Kind::noResult, {}}; }

SystemSpeechEngineError SystemSpeechEngineError::timedOut() { return {Kind::timedOut, {}}; }

// For unsupportedLocale and notAuthorized detail_ becomes part of the sentence: "fr-FR" gives
// "cannot transcribe fr-FR on this computer."
QString SystemSpeechEngineError::localizedDescription() const {
  switch (kind_) {
    case Kind::unsupportedLocale:
      // Composed as it stands: the identifier is the platform's, not a word to translate.
      return QStringLiteral("The system speech recogniser cannot transcribe ") + detail_ +
             QStringLiteral(" on this computer.");
    case Kind::notAuthorized:
      return QStringLiteral("Speech recognition permission is required. Enable it in ") + detail_ + u'.';
    // This kind and timedOut carry no detail, so their sentences are fixed and can be translated
    // whole.
    case Kind::noResult:
      return QCoreApplication::translate("SystemSpeechEngineError",
                                         "The system speech recogniser did not return a transcript.");
    case Kind::timedOut:
      return QCoreApplication::translate("SystemSpeechEngineError",
                                         "The system speech recogniser timed out before returning a transcript.");
  }
  // Reached only when kind_ matches none of the cases.
  return {};
}

}  // namespace pellumar
