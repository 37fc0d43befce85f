/*
 * Pairs a kind of speech failure with one detail string and words the pair as a sentence for the
 * user.
 */
#include "pellumar/runtime/engine/systemspeech/AppleSpeechError.h"

#include <QCoreApplication>

namespace pellumar {

AppleSpeechError AppleSpeechError::unsupportedLocale(const QString& localeIdentifier) {
  return {Kind::unsupportedLocale, localeIdentifier};
}

AppleSpeechError AppleSpeechError::notAuthorized(const QString& settingsPlace) {
  return {Kind::notAuthorized, settingsPlace};
}

AppleSpeechError AppleSpeechError::noResult() { return {Kind::noResult, {}}; }

AppleSpeechError AppleSpeechError::timedOut() { return {Kind::timedOut, {}}; }

// What detail_ holds depends on the kind: a locale identifier for unsupportedLocale, a place in
// the settings for notAuthorized, nothing for the other two. With "fr-FR" the first case ends in
// "not available for fr-FR."
QString AppleSpeechError::localizedDescription() const {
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
  // Reached only when kind_ matches none of the cases; the text is then empty.
  return {};
}

}  // namespace pellumar
