#pragma once

#include <QList>
#include <QString>

// Words of plain Latin letters, as the fuzzy repair and the spelling suggestions look at them.
namespace pellumar::latinwords {

struct LatinWord {
  QString text;
  qsizetype start = 0;  // UTF-16 offset in the text
  qsizetype length = 0;
};

// A non-empty text of ASCII letters only: no space, digit, apostrophe, hyphen or accented letter.
bool isSingleLatinWord(const QString& text);

// The first `limit` runs of 5 to 64 ASCII letters that no other ASCII letter touches, in text
// order. Any other character ends a run, so an accented letter splits a word in two; a run longer
// than 64 letters is no word at all.
QList<LatinWord> matches(const QString& text, qsizetype limit);

// The Levenshtein distance of two texts of ASCII letters (transposition costs two), or `cap` + 1
// as soon as it is sure to exceed `cap`.
int editDistance(const QString& a, const QString& b, int cap);

}  // namespace pellumar::latinwords
