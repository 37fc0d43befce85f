#pragma once

#include <QSet>
#include <QString>

namespace pellumar {

// The facts a rewrite of the user's text must keep, as the voice editor, its list rules and the
// translation check read them: negations (English, loose English, other languages), numbers,
// names inside sentences and Hinglish wording. It also restores the apostrophes that speech
// recognition drops from English contractions. Pure; safe from any thread.
namespace EditFacts {

// The negation words of the text, every occurrence counted ("don't forget" and "don't hesitate"
// carry none).
int negationCount(const QString& text);
// Whether the text holds a negation word; `loose` also takes the softer ones ("unable", "avoid",
// "unclear", "disagree", "inevitable").
bool hasNegation(const QString& text, bool loose);
// The numbers written in digits, commas removed: «1,250.50» and «1250.50» are one entry.
QSet<QString> numbers(const QString& text);
// The text with "dont", "isnt", "cant" and the other common contractions heard without their
// apostrophe written as "don't", "isn't", "can't" (always lower case).
QString withApostrophes(const QString& text);
// Whether the text holds a negation in English or in one of the other languages a translation
// may use (French, German, Spanish, Japanese, …).
bool hasAnyLanguageNegation(const QString& text);
// The capitalised words inside a sentence (never its first word, never a form of "I"), lower case.
QSet<QString> names(const QString& text);
// How many words of the text are Hinglish words ("hai", "kal", "aap", …), every occurrence counted.
int hindiWordCount(const QString& text);

}  // namespace EditFacts

}  // namespace pellumar
