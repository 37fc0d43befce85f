#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace pellumar {

// A long text cut into pieces of a few sentences, which a local text model polishes better and
// faster than one block, and the pieces glued back with the source's line structure. Pure.
namespace PolishChunks {

inline constexpr int minimumWords = 50;  // a shorter text is polished whole
inline constexpr int chunkWords = 25;    // a piece ends only after this many words

struct Piece {
  QString text;       // trimmed
  QString separator;  // what followed it: "", " ", "\n" or "\n\n"
  friend bool operator==(const Piece&, const Piece&) = default;
};

struct Split {
  std::vector<Piece> complete;  // each ends at a sentence end
  std::optional<Piece> tail;    // the text after the last sentence end
  friend bool operator==(const Split&, const Split&) = default;
};

bool shouldSplit(const QString& text);
// Pieces end at ".", "?" or "!" followed by white space or the end, after at least chunkWords
// words, and never at a sentence-rule abbreviation («e.g.», «Dr.»).
Split split(const QString& text);
// Each polished text followed by its piece's separator, up to the shorter list.
QString join(const QStringList& texts, const std::vector<Piece>& pieces);
// The complete pieces, then the tail when there is one.
std::vector<Piece> allPieces(const Split& split);

}  // namespace PolishChunks

}  // namespace pellumar
