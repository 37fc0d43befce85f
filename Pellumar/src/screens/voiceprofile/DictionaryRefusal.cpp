/*
 * Finds the message for a refusal by testing the input again and returning the first cause that
 * matches. The store is not asked: the last message is what remains, so a new reason to refuse
 * needs its own test here.
 */
#include "screens/voiceprofile/DictionaryRefusal.h"

#include <QCoreApplication>

#include "pellumar/core/design/GraphemeLimiter.h"
#include "pellumar/core/insertion/InsertableText.h"

namespace pellumar::app::DictionaryRefusal {

namespace {

QString tr(const QString& text) { return QCoreApplication::translate("VoiceProfileViewModel", qUtf8Printable(text)); }

// Exactly 120 characters still pass; 121 do not.
bool tooLong(const QString& trimmed) { return GraphemeLimiter::characterCount(trimmed) > longestText; }

}  // namespace

QString forWord(const QString& typed) {
  const QString word = typed.trimmed();
  if (word.isEmpty()) return tr(emptyWord);
  if (tooLong(word)) return tr(longWord);
  if (!InsertableText::isInsertableAsIs(word)) return tr(hiddenCharactersInWord);
  // Line breaks at either end went with the trimming, so only one inside the word counts.
  if (word.contains(QLatin1Char('\n')) || word.contains(QLatin1Char('\r'))) return tr(multilineWord);
  return tr(duplicateWord);
}

QString forRule(const QString& source, const QString& replacement) {
  if (tooLong(source.trimmed()) || tooLong(replacement.trimmed())) return tr(longPhrase);
  if (!InsertableText::isInsertableAsIs(source) || !InsertableText::isInsertableAsIs(replacement))
    return tr(hiddenCharactersInRule);
  return tr(invalidRule);
}

}  // namespace pellumar::app::DictionaryRefusal
