/*
 * Works in two passes: the words are cleaned and deduplicated first, then joined in their given
 * order, so earlier words win the limited space.
 */
#include "flow/dictation/transcript/RecognizerContext.h"

#include <QSet>

#include "pellumar/core/dictation/NextDictationContext.h"

namespace pellumar::app::RecognizerContext {

QString combined(const QString& context, const QStringList& preferredVocabulary) {
  const QString cleanedContext = NextDictationContext::sanitized(context);
  QStringList words;
  QSet<QString> taken;
  for (const QString& word : preferredVocabulary) {
    const QString cleaned = NextDictationContext::sanitized(word);
    if (cleaned.isEmpty() || taken.contains(cleaned.toLower())) continue;
    taken.insert(cleaned.toLower());
    words.append(cleaned);
  }
  if (words.isEmpty()) return cleanedContext;
  QString list;
  for (const QString& word : words) {
    const QString next = list.isEmpty() ? word : list + QStringLiteral(", ") + word;
    // The separator counts too: a list of 230 with a 9-character word makes 241 and ends the loop,
    // even if a later word would fit.
    if (next.size() > vocabularyCharacterLimit) break;
    list = next;
  }
  // Happens when the first word alone is over the limit.
  if (list.isEmpty()) return cleanedContext;
  QString text = QStringLiteral("Preferred vocabulary: ") + list + QLatin1Char('.');
  if (!cleanedContext.isEmpty()) text += QStringLiteral(" Context: ") + cleanedContext;
  return NextDictationContext::sanitized(text);
}

}  // namespace pellumar::app::RecognizerContext
