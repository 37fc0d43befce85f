#pragma once

#include <QString>
#include <optional>

namespace pellumar {

// Lets the speaker switch formatting off for one dictation by opening it with the word "verbatim".
namespace VerbatimEscape {

// The rest of the dictation after a leading «verbatim» and its separators, untouched; nothing when
// the text does not open with the word, or when nothing but separators follows it.
std::optional<QString> stripped(const QString& text);

}  // namespace VerbatimEscape

}  // namespace pellumar
