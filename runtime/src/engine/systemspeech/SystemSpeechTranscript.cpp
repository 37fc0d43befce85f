/*
 * Joins the recogniser's pieces into one transcript and splits a prompt into the words offered to
 * the recogniser as hints.
 */
#include "pellumar/runtime/engine/systemspeech/SystemSpeechTranscript.h"

#include <QRegularExpression>
#include <optional>

namespace pellumar::SystemSpeechTranscript {

namespace transcriptText {

bool isPunctuation(QChar character) { return character.isPunct(); }

QString trimmedOfPunctuation(const QString& word) {
  qsizetype start = 0;
  qsizetype end = word.size();
  while (start < end && isPunctuation(word[start])) ++start;
  while (end > start && isPunctuation(word[end - 1])) --end;
  return word.mid(start, end - start);
}

}  // namespace transcriptText

// Interim texts replace one another and a final one replaces them all: interim "hel", final "hello
// there", interim "bye" gives "hello there bye". Blank pieces are skipped and do not clear a
// pending text.
QString combinedTranscript(const std::vector<ResultPiece>& results) {
  QStringList finished;
  std::optional<QString> pending;
  for (const auto& result : results) {
    const QString text = result.text.trimmed();
    if (text.isEmpty()) continue;
    if (result.isFinal) {
      finished.push_back(text);
      pending.reset();
    } else {
      pending = text;
    }
  }
  // An interim text that no final one followed is kept, or the last words would be lost.
  if (pending) finished.push_back(*pending);
  return finished.join(u' ');
}

QStringList contextualStrings(const QString& prompt) {
  static const QRegularExpression whiteSpace(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
  QStringList words;
  for (const QString& piece : prompt.split(whiteSpace, Qt::SkipEmptyParts)) {
    // "(don't)," becomes "don't"; a piece of punctuation alone becomes empty and is dropped.
    const QString word = transcriptText::trimmedOfPunctuation(piece);
    if (!word.isEmpty()) words.push_back(word);
  }
  return words;
}

}  // namespace pellumar::SystemSpeechTranscript
