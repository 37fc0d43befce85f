#pragma once

#include <QString>

namespace pellumar {

// The lightest sentence shape for engines that deliver bare words in any language: a capital on
// the first letter and one closing mark suited to the language or script. Text that already has
// sentence punctuation or line breaks is left alone, and no mark is ever added inside the text.
namespace PlainTranscriptPunctuation {

QString apply(const QString& text, const QString& languageCode);

// Whether the text is long enough to be treated as words: more than one word, or more than three
// letters in a language written without spaces.
bool isPlainWords(const QString& text, const QString& languageCode);

// The closing mark for the language, or from the script of the text; empty for Thai and Lao.
QString stop(const QString& languageCode, const QString& text);

}  // namespace PlainTranscriptPunctuation

}  // namespace pellumar
