#include "pellumar/core/wordcheck/WordPieces.h"

#include <unicode/normalizer2.h>

#include <limits>
#include <vector>

#include "base/Graphemes.h"
#include "base/IcuText.h"
#include "wordcheck/WordCheckText.h"

namespace pellumar {

namespace {

const QString wordMark = QStringLiteral("\u2581");

// Compatibility composition, so that a ligature or a full-width letter meets the pieces it stands
// for. Without normalisation data the text is used as it is.
QString compatibilityComposed(const QString& text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* normalizer = icu::Normalizer2::getNFKCInstance(status);
  if (U_FAILURE(status) || normalizer == nullptr) return text;
  const icu::UnicodeString composed = normalizer->normalize(icutext::view(text), status);
  if (U_FAILURE(status)) return text;
  return icutext::fromIcu(composed);
}

}  // namespace

WordPieces::WordPieces(const QStringList& pieces) : slotCount_(pieces.size()) {
  ids_.reserve(pieces.size());
  for (qsizetype index = 0; index < pieces.size(); ++index) {
    if (!ids_.contains(pieces[index])) ids_.insert(pieces[index], index);
  }
  unknown_ = ids_.value(QStringLiteral("<unk>"), 0);
}

QList<qint64> WordPieces::encode(const QString& text, bool wordStart) const {
  const QStringList parts = wordchecktext::whitespaceParts(compatibilityComposed(text));
  if (parts.isEmpty()) return {};
  QString joined = parts.join(wordMark);
  if (wordStart) joined.prepend(wordMark);

  // Merge the adjacent pair that forms the piece of the smallest id, the leftmost among equals,
  // until no adjacent pair forms a piece.
  std::vector<QString> symbols = graphemes::split(joined);
  while (symbols.size() >= 2) {
    qint64 bestId = std::numeric_limits<qint64>::max();
    size_t bestAt = symbols.size();
    for (size_t at = 0; at + 1 < symbols.size(); ++at) {
      const auto found = ids_.constFind(symbols[at] + symbols[at + 1]);
      if (found != ids_.constEnd() && *found < bestId) {
        bestId = *found;
        bestAt = at;
      }
    }
    if (bestAt == symbols.size()) break;
    symbols[bestAt] += symbols[bestAt + 1];
    symbols.erase(symbols.begin() + static_cast<std::ptrdiff_t>(bestAt) + 1);
  }

  QList<qint64> encoded;
  encoded.reserve(static_cast<qsizetype>(symbols.size()));
  for (const QString& symbol : symbols) encoded.append(ids_.value(symbol, unknown_));
  return encoded;
}

std::optional<QList<qint64>> WordPieces::encodeKnown(const QString& text) const {
  QList<qint64> encoded = encode(text, true);
  if (encoded.isEmpty() || encoded.contains(unknown_)) return std::nullopt;
  return encoded;
}

}  // namespace pellumar
