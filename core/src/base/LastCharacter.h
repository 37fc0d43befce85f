#pragma once

#include <QString>
#include <QList>
#include <QTextBoundaryFinder>

namespace pellumar::detail {

// The first scalar of the last user-perceived character: «हूँ» and a decomposed «é» end in a
// letter even though their last code point is a combining mark. 0 for an empty text.
inline char32_t lastCharacterBase(const QString& text) {
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
  graphemes.toEnd();
  const qsizetype start = graphemes.toPreviousBoundary();
  if (start < 0) return 0;
  const QList<uint> scalars = QStringView(text).mid(start).toUcs4();
  return scalars.isEmpty() ? 0 : scalars.front();
}

}  // namespace pellumar::detail
