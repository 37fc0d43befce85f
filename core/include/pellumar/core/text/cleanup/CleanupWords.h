#pragma once

#include <initializer_list>

#include <QSet>
#include <QString>
#include <QStringList>

namespace pellumar {

// The word operations and word tables that every step of the English clean-up shares. A word is
// a piece of the text between whitespace, punctuation still attached ("so," or «today.»).
// Tables are built once, on first use, and never change; everything here is safe from any thread.
namespace EnglishCleanupRules {

using WordSet = QSet<QString>;

// The word without the marks around it, lower-cased: leading characters other than letters,
// numbers, "_" and "$" go, trailing ones other than letters, numbers, "_" and "%" go.
// «(Basically,» gives "basically", «$5.» gives "$5", «50%)» gives "50%".
QString core(const QString& word);
// The run of marks at the end of the word ("so," gives ",", «today?!» gives "?!").
QString trailing(const QString& word);
// The first letter, wherever it stands, in upper case («(march,» gives «(March,»).
QString capitalized(const QString& word);
// Every "," at the end removed.
QString stripTrailingCommas(const QString& word);
// The text split at any whitespace, empty pieces dropped.
QStringList splitWords(const QString& text);
// Whether the word ends a sentence: a ".", "!" or "?" at its end, closing quotes and
// parentheses after it allowed («done.)» and «it?"» do).
bool closesSentence(const QString& word);
// Whether `word` is exactly one of `words`.
bool isOneOf(const QString& word, std::initializer_list<const char*> words);

const WordSet& months();
const WordSet& numberWords();
// Every word the written-forms pass reads as part of a spoken number, lower-cased.
const WordSet& spokenNumberWords();
const WordSet& weekdays();
// Verbs of saying and knowing: after them «like I said» is reported speech, not a filler.
const WordSet& reported();
const WordSet& questionWords();
const WordSet& beforeQuestionWord();
const WordSet& beforeObject();

}  // namespace EnglishCleanupRules

}  // namespace pellumar
