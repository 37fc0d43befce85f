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

QString SystemSpeechEngineError::localizedDescription() const {
  switch (kind_) {
    case Kind::unsupportedLocale:
      // Composed as it stands: the identifier is the platform's, not a word to translate.
      return QStringLiteral("Apple Speech on-device recognition is not available for ") + detail_ + u'.';
    case Kind::notAuthorized:
      return QStringLiteral("Speech recognition permission is required. Enable it in ") + detail_ + u'.';
    case Kind::noResult:
      return QCoreApplication::translate("AppleSpeechError", "Apple Speech did not return a transcript.");
    case Kind::timedOut:
      return QCoreApplication::translate("AppleSpeechError", "Apple Speech timed out before returning a transcript.");
  }
  return {};
}

}  // namespace pellumar
