#pragma once

#include <QString>
#include <QStringView>

namespace pellumar::text {

enum class TrimWhitespace { no, yes };

// Removes leading and trailing characters of the Unicode punctuation and symbol classes (and, when
// asked, white space and line breaks), code point by code point so that emoji are seen whole.
QString trimPunctuationAndSymbols(const QString& text, TrimWhitespace whitespace);

// The text without the punctuation characters (Unicode punctuation classes) at its two ends.
inline QString trimmedOfPunctuation(const QString& text) {
  qsizetype start = 0;
  qsizetype end = text.size();
  while (start < end && text.at(start).isPunct()) ++start;
  while (end > start && text.at(end - 1).isPunct()) --end;
  return text.mid(start, end - start);
}

// A space of any Unicode kind or a tab; line breaks are not spaces here: the field and context
// readers work line by line.
inline bool isSpaceOrTab(QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; }

// The text without the spaces and tabs at its two ends.
inline QStringView trimmedOfSpaces(QStringView text) {
  qsizetype start = 0;
  qsizetype end = text.size();
  while (start < end && isSpaceOrTab(text.at(start))) ++start;
  while (end > start && isSpaceOrTab(text.at(end - 1))) --end;
  return text.mid(start, end - start);
}

// Only the plain space and the tab. The formatting passes trim with these, so that a no-break
// space the user wrote at an end of a piece stays where it is.
inline bool isPlainSpaceOrTab(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// The text without the plain spaces and tabs at its two ends; line breaks and other spaces stay.
inline QString trimmedOfPlainSpacesAndTabs(const QString& text) {
  qsizetype start = 0;
  qsizetype end = text.size();
  while (start < end && isPlainSpaceOrTab(text.at(start))) ++start;
  while (end > start && isPlainSpaceOrTab(text.at(end - 1))) --end;
  return text.mid(start, end - start);
}

}  // namespace pellumar::text
