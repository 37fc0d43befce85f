/*
 * Strips punctuation and symbols, and on request white space, from both ends of a text. The scan
 * runs over UTF-32 code points because a lone surrogate half has no symbol category, so in UTF-16
 * units an emoji outside the basic plane would stop the trimming.
 */
#include "text/TextTrimming.h"

#include <QChar>
#include <QList>

namespace pellumar::text {

namespace {

bool isTrimmed(char32_t codePoint, TrimWhitespace whitespace) {
  switch (QChar::category(codePoint)) {
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
    case QChar::Symbol_Math:
    case QChar::Symbol_Currency:
    case QChar::Symbol_Modifier:
    case QChar::Symbol_Other:
      return true;
    default:
      return whitespace == TrimWhitespace::yes && QChar::isSpace(codePoint);
  }
}

}  // namespace

QString trimPunctuationAndSymbols(const QString& text, TrimWhitespace whitespace) {
  const QList<uint> codePoints = text.toUcs4();
  qsizetype begin = 0;
  qsizetype end = codePoints.size();
  while (begin < end && isTrimmed(codePoints[begin], whitespace)) ++begin;
  while (end > begin && isTrimmed(codePoints[end - 1], whitespace)) --end;
  // Text with nothing to trim, the empty text included, goes back as it came without a second
  // conversion.
  if (begin == 0 && end == codePoints.size()) return text;
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData() + begin), end - begin);
}

}  // namespace pellumar::text
