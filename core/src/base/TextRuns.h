#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <unicode/uchar.h>

#include "pellumar/core/base/RegexCache.h"

namespace pellumar::textruns {

// What a pattern's "\s" takes: the White_Space characters (tab, line breaks, the spaces of every
// script, next line and the line and paragraph separators).
inline bool isPatternSpace(UChar32 c) { return u_isUWhiteSpace(c) != 0; }

// Where "\S+" finds its runs: each maximal run of characters that are not pattern spaces, in
// order, in UTF-16 units. A surrogate half on its own counts as a character, as in a pattern.
// Read in one walk, without a pattern engine: the passes that split a dictation at its blanks do
// it for every sentence.
QList<Regex::RegexSpan> nonBlankRuns(const QString& text);

// The words between the pattern spaces, in order: what a split at "\s+" keeps when the pattern
// knows every script's blanks, so words joined by a no-break, em or ideographic space or a line
// separator stay apart.
QStringList blankSeparatedWords(const QString& text);

// Where "[\p{L}\p{M}\p{N}_]+|\s+|[^\p{L}\p{M}\p{N}_\s]" finds its tokens: each maximal run of
// word characters (letters, marks, numbers, the underscore), each maximal run of pattern spaces,
// and every other character on its own, in order; together they cover the text. Stops after
// `limit` runs (the last one kept), for a caller that gives up on longer texts.
QList<Regex::RegexSpan> wordBlankOtherRuns(const QString& text, qsizetype limit = -1);

// Whether the text holds a decimal digit of any script (what a pattern's "\d" takes).
bool hasDecimalDigit(const QString& text);

}  // namespace pellumar::textruns
