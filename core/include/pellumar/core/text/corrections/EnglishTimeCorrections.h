#pragma once

#include <QSet>
#include <QString>

namespace pellumar {

// Spoken self-corrections of an English clock time: «meet at five thirty, I mean six thirty»
// gives «meet at six thirty», «at 5:30 pm, sorry, 6:30» gives «at 6:30 pm» (the preposition and
// the am/pm marker carry over from the first time when the second lacks them).
namespace EnglishTimeCorrections {

// Every time correction found in the text resolved once.
QString applyOnce(const QString& text);

// Whether `position` lies inside a double-quoted passage (straight or curly quotes).
bool isQuoted(qsizetype position, const QString& text);

// Lower-case English number words, hour words first.
const QSet<QString>& numberWords();

// A number word or all-numeric text once lower-cased and trimmed of punctuation («5,», "fifty").
bool isNumber(const QString& piece);

}  // namespace EnglishTimeCorrections

}  // namespace pellumar
