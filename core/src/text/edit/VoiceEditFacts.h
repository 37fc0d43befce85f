#pragma once

#include <QHash>
#include <QSet>
#include <QString>

namespace pellumar {

// The voice editor's own, stricter reading of the facts of a selection: names including those that
// open a sentence, calendar words, and a plain negation count. Pure; safe from any thread.
namespace VoiceEditFacts {

// Capitalised words, lower case: a sentence's first word only when it is no common sentence
// starter ("Anna called" gives "anna", "Call Anna" only "anna"); never a form of "I".
QSet<QString> names(const QString& text);
// Every name of `original` is a whole word of `candidate` (case aside).
bool keepsNames(const QString& original, const QString& candidate);
// How often each weekday, month and relative day ("today", "tomorrow", …) occurs; words that do not
// occur have no entry.
QHash<QString, int> calendarCounts(const QString& text);
// The negation words of the text, every occurrence counted, with no idiom set aside.
int negationCount(const QString& text);

}  // namespace VoiceEditFacts

}  // namespace pellumar
