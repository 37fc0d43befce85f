#pragma once

#include <QString>

namespace pellumar::app {

// What the Voice profile page says when the store refuses a word or a replacement as an invalid
// record. The store gives one refusal for several reasons; the input tells them apart, so that a
// user who typed nothing is not told the word is already there.
namespace DictionaryRefusal {

inline const QString duplicateWord = QStringLiteral("That word is already in your Dictionary.");
inline const QString emptyWord = QStringLiteral("Type a word to add it to your Dictionary.");
inline const QString longWord = QStringLiteral("A Dictionary word can have at most 120 characters.");
inline const QString multilineWord = QStringLiteral("A Dictionary word must fit on one line.");
inline const QString invalidRule =
    QStringLiteral("Use two different non-empty phrases. Each heard phrase can have only one rule.");
inline const QString longPhrase = QStringLiteral("Each phrase of a replacement can have at most 120 characters.");
inline const QString hiddenCharactersInWord = QStringLiteral(
    "A Dictionary word can\u2019t hold invisible control or text-direction characters. Retype it without them.");
inline const QString hiddenCharactersInRule = QStringLiteral(
    "A replacement can\u2019t hold invisible control or text-direction characters. Retype its phrases without them.");

// The longest word or phrase the store keeps, in characters as a reader counts them.
inline constexpr qsizetype longestText = 120;

// Why the store refused the word as it was typed.
QString forWord(const QString& typed);
// Why the store refused the replacement as it was typed.
QString forRule(const QString& source, const QString& replacement);

}  // namespace DictionaryRefusal

}  // namespace pellumar::app
