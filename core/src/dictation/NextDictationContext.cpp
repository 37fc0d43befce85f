/*
 * Builds a prompt from preferred vocabulary and context, and reads the vocabulary back out of one.
 * combined writes "Preferred vocabulary: a, b. Context: c" and vocabulary parses that shape, so
 * prefix and punctuation must change in both.
 */
#include "pellumar/core/dictation/NextDictationContext.h"

#include <QSet>

#include "base/Graphemes.h"

namespace pellumar::NextDictationContext {

namespace {

const QString vocabularyPrefix = QStringLiteral("Preferred vocabulary: ");
const QString separator = QStringLiteral(", ");
const QString contextLabel = QStringLiteral(" Context: ");

}  // namespace

QString sanitized(const QString& text) {
  QString spaced = text;
  // A space replaces each mark so that neighbours do not fuse: "a<|b|>c" becomes "a b c".
  spaced.replace(QStringLiteral("<|"), QStringLiteral(" "));
  spaced.replace(QStringLiteral("|>"), QStringLiteral(" "));
  for (QChar& c : spaced) {
    if (c.unicode() < 32 || c.unicode() == 127) c = QLatin1Char(' ');
  }
  // Every kind of white space separates words (no-break and ideographic spaces included).
  QStringList words;
  qsizetype start = -1;
  // Runs one step past the end, which counts as a space; otherwise the last word would be lost.
  for (qsizetype i = 0; i <= spaced.size(); ++i) {
    const bool space = i == spaced.size() || spaced[i].isSpace();
    if (space && start >= 0) {
      words.append(spaced.mid(start, i - start));
      start = -1;
    } else if (!space && start < 0) {
      start = i;
    }
  }
  // The limit counts graphemes, so a combined character is not split, though a word may be.
  return graphemes::leading(words.join(QLatin1Char(' ')), maximumCharacterCount);
}

QString combined(const QString& context, const QStringList& preferredVocabulary) {
  QStringList terms;
  QSet<QString> taken;
  for (const QString& entry : preferredVocabulary) {
    const QString term = sanitized(entry);
    // Case is ignored and the first spelling wins: "Qt", "qt" keeps "Qt".
    if (term.isEmpty() || taken.contains(term.toLower())) continue;
    taken.insert(term.toLower());
    terms.append(term);
  }
  QString list;
  for (const QString& term : terms) {
    const QString candidate = list.isEmpty() ? term : list + separator + term;
    // Stops at the first term that does not fit, even if a later one is shorter, so earlier terms
    // take priority.
    if (graphemes::count(candidate) > maximumVocabularyCharacterCount) break;
    list = candidate;
  }
  const QString cleanContext = sanitized(context);
  if (list.isEmpty()) return cleanContext;
  QString prompt = vocabularyPrefix + list + QLatin1Char('.');
  // Cleaning again caps the whole prompt; the cut falls at the end, on the context first.
  if (!cleanContext.isEmpty()) prompt = sanitized(prompt + contextLabel + cleanContext);
  return prompt;
}

QStringList vocabulary(const std::optional<QString>& prompt) {
  if (!prompt || !prompt->startsWith(vocabularyPrefix)) return {};
  const QString rest = prompt->mid(vocabularyPrefix.size());
  QString list;
  if (const qsizetype context = rest.indexOf(QStringLiteral(". Context: ")); context >= 0) {
    list = rest.left(context);
  } else if (rest.endsWith(QLatin1Char('.'))) {
    list = rest.left(rest.size() - 1);
  } else {
    // With neither ending present, the list may be cut short, so nothing is taken from it.
    return {};
  }
  if (graphemes::count(list) > maximumVocabularyCharacterCount) return {};
  QStringList terms;
  for (const QString& piece : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QString term = sanitized(piece);
    if (!term.isEmpty()) terms.append(term);
  }
  return terms;
}

}  // namespace pellumar::NextDictationContext
