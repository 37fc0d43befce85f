#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace pellumar {

// The rule-based clean-up of an English transcript: spoken fillers and stutters removed, a fixed
// set of technical terms spelled («api» gives "API"), "I", month names after a lead word and
// "Dr." capitalised, spoken years and clock times in digits, and every sentence given its final
// mark. Quoted or code text is never touched. Pure; safe from any thread.
namespace EnglishCleanupRules {

QString apply(const QString& text);

// The content guard of `apply`: whether `candidate` still says what `original` said. It answers
// for the speaker's own words, not for the rules' output, so a removal the rules got wrong is
// refused too.
bool preservesContent(const QString& original, const QString& candidate);

// The words the rules may produce from the text, before sentence punctuation.
QStringList permittedContent(const QString& text);
// Spellings, "I", months, "Dr." and stutters over a list of words.
QStringList words(const QStringList& list);
// Sentences cut after a word that ends with a sentence mark.
QList<QStringList> sentences(const QStringList& list);

}  // namespace EnglishCleanupRules

}  // namespace pellumar
