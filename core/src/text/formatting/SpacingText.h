#pragma once

// Small text measures the formatting, list, enhancement and tone rules share.

#include <QString>

namespace pellumar::spacing {

// Runs of characters that are not white space.
inline qsizetype wordCount(const QString& text) {
  qsizetype count = 0;
  bool inWord = false;
  for (QChar c : text) {
    if (c.isSpace()) {
      inWord = false;
    } else if (!inWord) {
      inWord = true;
      ++count;
    }
  }
  return count;
}

// Removes every character of `characters` from both ends.
inline QString trimmedOf(const QString& text, const QString& characters) {
  qsizetype start = 0;
  qsizetype end = text.size();
  while (start < end && characters.contains(text.at(start))) ++start;
  while (end > start && characters.contains(text.at(end - 1))) --end;
  return text.mid(start, end - start);
}

}  // namespace pellumar::spacing
