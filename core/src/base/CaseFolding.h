#pragma once

// The text with each character's simple case folding, as a case-insensitive comparison folds it.

#include <QChar>
#include <QString>

#include <bitset>
#include <cstddef>

namespace pellumar::casefolding {

// Each character's simple case folding: a plain search for a folded needle in the folded text
// finds what a case-insensitive search in the text finds.
inline QString caseFolded(const QString& text) {
  // A character of the basic plane folds to one of the basic plane, so a text without surrogates
  // keeps its length and is folded in place; the pass rule steps call this on every text they read.
  QString folded(text.size(), Qt::Uninitialized);
  char16_t* out = reinterpret_cast<char16_t*>(folded.data());
  const char16_t* in = reinterpret_cast<const char16_t*>(text.constData());
  bool surrogates = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t unit = in[i];
    if (unit < 0x80) {
      out[i] = unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + (u'a' - u'A')) : unit;
    } else if (QChar::isSurrogate(unit)) {
      surrogates = true;
      break;
    } else {
      out[i] = QChar::toCaseFolded(unit);
    }
  }
  if (!surrogates) return folded;
  folded.clear();
  folded.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t scalar = text[i].unicode();
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      scalar = QChar::surrogateToUcs4(text[i], text[i + 1]);
      ++i;
    }
    const char32_t fold = QChar::toCaseFolded(scalar);
    if (QChar::requiresSurrogates(fold)) {
      folded.append(QChar(QChar::highSurrogate(fold)));
      folded.append(QChar(QChar::lowSurrogate(fold)));
    } else {
      folded.append(QChar(static_cast<char16_t>(fold)));
    }
  }
  return folded;
}

// Whether the text holds a character whose full case folding is more than its simple one (a
// ligature, "ß"): what `FoldedText::expands` answers, without folding the text.
bool expandsWhenFolded(const QString& text);

// A text folded once for many caseless searches of literals. Most literals a pass asks about are
// absent from most sentences: a literal with a pair of adjacent units the text lacks is told
// absent without a search.
class FoldedText {
 public:
  explicit FoldedText(const QString& text = QString());

  // Whether a caseless pattern literal, given folded, can match in the text. Also true for a text
  // holding a character whose full folding is more than its simple one (a ligature, "ß"): a
  // pattern engine that folds fully may match there what the simple folding hides.
  bool mayContain(QStringView foldedLiteral) const;
  // Whether every word of a folded phrase (words between single spaces) may be in the text.
  bool mayContainEvery(QStringView foldedPhrase) const;

  const QString& folded() const { return folded_; }
  bool expands() const { return expands_; }

 private:
  static std::size_t pairBit(QChar first, QChar second) {
    return (static_cast<std::size_t>(first.unicode()) * 31u + second.unicode()) & 4095u;
  }

  QString folded_;
  std::bitset<4096> pairs_;
  bool expands_ = false;
};

}  // namespace pellumar::casefolding
