#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "pellumar/core/learning/LearnedFix.h"
#include "pellumar/core/learning/LearnedTerm.h"

// What the user's own texts teach without any model: the distinctive words of the history, the
// rare spellings that are mis-hearings of a frequent one, and the replacements a Review edit
// implies. Pure functions of their arguments; any thread may call them.
namespace pellumar::LearnedVocabulary {

// A term must be found in at least this many texts.
inline constexpr qint64 minimumDictations = 2;
// Review edits that must show the same fix before it is offered.
inline constexpr qint64 reviewEditsToLearn = 2;

// The distinctive words found in at least `minimumDictations` of the texts, at most `limit`, the
// most dictations first and alphabetically among equals.
QList<LearnedTerm> terms(const QStringList& texts, const QSet<QString>& commonWords, qsizetype limit);

// Rare spellings of a frequent term (Kuberentes for Kubernetes), the term heard as two words, and
// phrases heard in the very place where a frequent term usually stands.
QList<LearnedFix> spellingFixes(const QStringList& texts, const QSet<QString>& commonWords);

// The fixes one Review edit implies: heard words replaced by written ones, an extra word deleted
// after a known word, and a word the user re-cased into a known or distinctive form (a fix with an
// empty source). An edit that rewrites too much of the text, or whose changed middles are too
// long to align (more than 250,000 word pairs), teaches nothing.
QList<LearnedFix> substitutions(const QString& original, const QString& edited, const QStringList& knownTerms);

// Whether a word is worth learning: a name in mid-sentence, an acronym that is no abbreviation,
// a word with inner capitals, or a longer word that is no common word once simple endings are
// undone. Fillers, weekdays and months, and words with an apostrophe never are.
bool isDistinctive(const QString& word, bool atSentenceStart, const QSet<QString>& commonWords);

}  // namespace pellumar::LearnedVocabulary
