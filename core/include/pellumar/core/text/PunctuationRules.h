#pragma once

#include <QString>
#include <QStringList>

namespace pellumar {

// Sentence shape for English dictation: sentences cut at their marks, a capital at the start of
// each, capitalised weekday names, a comma before a closing "please", and a full stop or, when
// the words read like a question, a question mark at the end. Decided from fixed word lists.
namespace PunctuationRules {

// Text of any other language than English (a code not beginning with "en") comes back unchanged,
// and so does a line holding quotes or backticks (quoted speech and code are left alone).
QString apply(const QString& text, const QString& languageCode);

// Cuts after ".", "?" or "!" followed by a space or a line break, but not after a listed
// abbreviation ("dr.", "a.m.").
QStringList splitSentences(const QString& text);
// Whether a lower-case word ending in "." is one of the abbreviations a sentence never ends at.
bool isAbbreviation(const QString& lowerCaseWord);

// Upper-cases the first letter, unless its word already mixes cases ("iPhone").
QString capitalizingFirstLetter(const QString& text);

bool looksLikeQuestion(const QString& sentence);

QString fixSentence(const QString& sentence);
QString capitalizingWeekdays(const QString& text);

}  // namespace PunctuationRules

}  // namespace pellumar
