#pragma once

// Word tables and small readers shared by the steps of the written-forms pass.

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace pellumar::WrittenForms::detail {

using WordValues = std::vector<std::pair<QString, long long>>;

const QStringList& unitWords();  // "zero" ... "nine", value = position
const QStringList& teenWords();  // "ten" ... "nineteen", value = 10 + position
const WordValues& tensWords();
const WordValues& scaleWords();
const WordValues& ordinalWords();

std::optional<long long> lookup(const WordValues& table, const QString& word);

// Locale-independent readers; the whole text must be the number.
std::optional<double> parseDouble(const QString& text);
std::optional<long long> parseInteger(const QString& text);

// A character with a numeric value (digits of any script, fractions, numerals).
bool isNumberCharacter(QChar c);
bool allNumberCharacters(const QString& text);

// Split at the given separators, dropping empty pieces.
QStringList splitWords(const QString& text, const QString& separators = QStringLiteral(" "));

// `text` without its commas, read as a number, else read as number words.
std::optional<double> amountValue(const QString& text);

// Whether the text, ignoring case, holds a literal that every match of the word alternation
// needs ("kilograms?|kgs?" needs "kilogram" or "kg"). Steps skip a pattern that cannot match.
bool mentionsAny(const QString& text, const QString& alternation);

// "%02d" of a small non-negative number.
QString twoDigits(long long value);

// The words as one alternation written as a prefix tree: words that share a first letter share a
// branch, and a word that is a prefix of later ones becomes an optional, greedy tail
// ("seven(?:t(?:een|y))?"). It matches what "|"-joined words match when every longer word comes
// before its prefixes, and lets the regular-expression engine test each first letter once.
QString prefixTree(const QStringList& words);

// What `numberWord()` matches, in the same order of preference, written as a prefix tree so that
// the regular-expression engine tests each first letter once. Every step's pattern uses it.
const QString& numberWordPattern();

// Alternation of the keys of a table (or the words of a list), longest first.
QString longestFirst(QStringList words);

}  // namespace pellumar::WrittenForms::detail
