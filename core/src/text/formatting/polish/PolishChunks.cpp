/*
 * Cuts a text at sentence ends into pieces of at least chunkWords words, and puts texts made from
 * those pieces back together. split stores each piece with the whitespace that followed it,
 * reduced to a space, a newline or a blank line, and leaves the words after the last cut as the
 * tail. allPieces puts the tail last, so join can pair texts and pieces by position.
 */
#include "pellumar/core/text/formatting/polish/PolishChunks.h"

#include "pellumar/core/text/PunctuationRules.h"

namespace pellumar::PolishChunks {

namespace polishchunks {

int wordCount(const QString& text) {
  int words = 0;
  bool inWord = false;
  for (const QChar c : text) {
    const bool space = c.isSpace();
    if (!space && !inWord) ++words;
    inWord = !space;
  }
  return words;
}

bool isSentenceEnd(QChar c) { return c == QLatin1Char('.') || c == QLatin1Char('?') || c == QLatin1Char('!'); }

QString separatorOf(const QString& whitespace) {
  const auto newlines = whitespace.count(QLatin1Char('\n'));
  if (newlines >= 2) return QStringLiteral("\n\n");
  if (newlines == 1) return QStringLiteral("\n");
  return QStringLiteral(" ");
}

}  // namespace polishchunks

bool shouldSplit(const QString& text) {
  if (polishchunks::wordCount(text) < minimumWords) return false;
  const Split pieces = split(text);
  return pieces.complete.size() + (pieces.tail ? 1 : 0) > 1;
}

Split split(const QString& text) {
  using polishchunks::isSentenceEnd;
  Split result;
  const qsizetype n = text.size();
  qsizetype s = 0;
  int words = 0;
  for (qsizetype p = 0; p < n; ++p) {
    const QChar c = text[p];
    if (!c.isSpace() && (p == s || text[p - 1].isSpace())) ++words;
    if (!isSentenceEnd(c)) continue;
    // A mark counts only before whitespace or at the end of the text, so the period in "3.5" is
    // passed over, and in "what?!" the second mark makes the cut.
    if (p + 1 < n && !text[p + 1].isSpace()) continue;
    if (words < chunkWords) continue;
    qsizetype wordStart = p;
    while (wordStart > s && !text[wordStart - 1].isSpace()) --wordStart;
    if (PunctuationRules::isAbbreviation(text.mid(wordStart, p + 1 - wordStart).toLower())) continue;

    qsizetype q = p + 1;
    while (q < n && text[q].isSpace()) ++q;
    const QString separator = q == n ? QString() : polishchunks::separatorOf(text.mid(p + 1, q - p - 1));
    result.complete.push_back({text.mid(s, p + 1 - s).trimmed(), separator});
    if (q == n) return result;
    s = q;
    // The loop's ++p then lands on q, the start of the next piece, where p == s counts its first
    // word.
    p = q - 1;
    words = 0;
  }
  const QString rest = text.mid(s).trimmed();
  if (!rest.isEmpty()) result.tail = Piece{rest, QString()};
  return result;
}

QString join(const QStringList& texts, const std::vector<Piece>& pieces) {
  QString joined;
  // Stopping at the shorter list keeps both indexes in range; surplus texts or pieces are left
  // out.
  const auto count = std::min(static_cast<std::size_t>(texts.size()), pieces.size());
  for (std::size_t i = 0; i < count; ++i) joined += texts[static_cast<qsizetype>(i)] + pieces[i].separator;
  return joined;
}

std::vector<Piece> allPieces(const Split& split) {
  std::vector<Piece> pieces = split.complete;
  if (split.tail) pieces.push_back(*split.tail);
  return pieces;
}

}  // namespace pellumar::PolishChunks
