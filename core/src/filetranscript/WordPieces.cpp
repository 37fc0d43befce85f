#include "pellumar/core/filetranscript/WordPieces.h"

namespace pellumar {

std::optional<std::vector<int>> WordPieces::encodeKnown(const QString& word) const {
  if (word.isEmpty()) return std::nullopt;
  // The word-start form: the first piece carries the mark of a preceding space.
  const QString marked = QChar(0x2581) + word;
  std::vector<int> encoded;
  qsizetype position = 0;
  while (position < marked.size()) {
    qsizetype length = marked.size() - position;
    for (; length > 0; --length) {
      const auto found = ids.constFind(marked.mid(position, length));
      if (found != ids.constEnd()) {
        if (*found == unknown) return std::nullopt;
        encoded.push_back(*found);
        break;
      }
    }
    if (length == 0) return std::nullopt;
    position += length;
  }
  return encoded;
}

}  // namespace pellumar
