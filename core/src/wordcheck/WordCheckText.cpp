/*
 * Converts Qt's UTF-16 text for the word check: lower case through ICU, code points, and
 * whitespace-separated parts. Both loops join a surrogate pair before looking at it, so a
 * character outside the basic plane is handled as one.
 */
#include "wordcheck/WordCheckText.h"

#include <QStringList>
#include <utility>

#include "base/IcuText.h"

namespace pellumar::wordchecktext {

QString lowerCased(const QString& text) {
  icu::UnicodeString lowered = icutext::toIcu(text);
  lowered.toLower(icu::Locale::getRoot());
  return icutext::fromIcu(lowered);
}

std::u32string scalars(const QString& text) {
  std::u32string result;
  result.reserve(static_cast<size_t>(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar unit = text[i];
    if (unit.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      result.push_back(QChar::surrogateToUcs4(unit, text[i + 1]));
      // Steps over the low surrogate just consumed, or it would be added again as a lone one.
      ++i;
    } else {
      result.push_back(unit.unicode());
    }
  }
  return result;
}

QStringList whitespaceParts(const QString& text) {
  QStringList parts;
  QString current;
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t scalar = text[i].unicode();
    qsizetype width = 1;
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      scalar = QChar::surrogateToUcs4(text[i], text[i + 1]);
      width = 2;
    }
    if (isWhitespace(scalar)) {
      // The exchange leaves the collector empty, so a run of whitespace adds no further part.
      if (!current.isEmpty()) parts.append(std::exchange(current, QString()));
    } else {
      current.append(text.mid(i, width));
    }
    i += width - 1;
  }
  if (!current.isEmpty()) parts.append(current);
  return parts;
}

}  // namespace pellumar::wordchecktext
