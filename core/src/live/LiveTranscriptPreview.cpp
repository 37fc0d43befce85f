#include "pellumar/core/live/LiveTranscriptPreview.h"

#include "text/TextTrimming.h"

#include <QStringList>

namespace pellumar {

namespace LiveTranscriptPreview {

QString visibleWords(const QString& text, int limit) {
  const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
  if (words.size() <= limit) return text;
  return words.mid(words.size() - limit).join(u' ');
}

QString identityKey(const QString& text) {
  // Words compare without the punctuation and symbols around them and without case.
  QString trimmed = text::trimPunctuationAndSymbols(text, text::TrimWhitespace::no);
  if (trimmed.isEmpty()) trimmed = text;
  return trimmed.toLower();
}

}  // namespace LiveTranscriptPreview

}  // namespace pellumar
