#pragma once

#include <QString>

// Turns the Devanagari words of a text into everyday Hinglish: Latin letters without diacritics,
// lower case, with the final vowels written the way people type them. Everything else in the text
// stays where and as it was.
namespace pellumar::HinglishRomanizer {

// Whether any scalar is a Devanagari letter or sign (U+0900 to U+0963; dandas and digits are not).
bool containsDevanagari(const QString& text);
// The text with every Devanagari word romanised; a text without Devanagari comes back unchanged.
QString romanize(const QString& text);

}  // namespace pellumar::HinglishRomanizer
