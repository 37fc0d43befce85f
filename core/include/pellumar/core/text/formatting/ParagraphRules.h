#pragma once

#include <QString>
#include <QStringList>

namespace pellumar {

// Breaks a long English dictation written as one block into paragraphs: a greeting line of its
// own, a new paragraph at a spoken transition («also», «moving on», «p.s.»), a short sign-off on
// its own, and at most five sentences a paragraph.
namespace ParagraphRules {

// The 27 openers, lower case.
const QStringList& transitionOpeners();
// The 11 closing phrases, lower case.
const QStringList& closingPhrases();

// Unchanged for a language other than English, a text that already has a line break (the
// speaker's own, or one placed at a long pause of the recording), fewer than 60 words, fewer than
// 3 sentences, or when the rules find no break.
QString apply(const QString& text, const QString& languageCode);

}  // namespace ParagraphRules

}  // namespace pellumar
