#pragma once

#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace pellumar {

// The sub-word vocabulary of a CTC model: piece text to class id. A word is encoded from its
// start, taking the longest known piece each time; the first piece carries the word-start mark
// U+2581.
struct WordPieces {
  QHash<QString, int> ids;
  int unknown;

  // The piece ids of one word, or nothing when a part of it has no piece of its own.
  std::optional<std::vector<int>> encodeKnown(const QString& word) const;
};

}  // namespace pellumar
