#pragma once

#include <QString>

// Writes a transcript of a Latin-script profile in Latin letters.
namespace pellumar::LocalTransliterator {

// The text with every run of non-Latin letters transliterated to Latin letters without
// diacritics; Latin letters (accented ones included), digits, spaces and punctuation stay.
QString latinScript(const QString& text);

}  // namespace pellumar::LocalTransliterator
