#pragma once

#include <QString>

namespace pellumar {

// The words of a transcript, counted the same way whatever its language: the running total of
// dictated words, the word count of a history record and the usage figures all use it, so the
// three agree. Pure; safe from any thread.
namespace DictationWordCounter {

// The word-break tokens of the text that hold at least one letter, combining mark or digit: a
// punctuation-only token does not count, and text written without spaces (Chinese, Japanese, Thai)
// counts its words as the break rules find them.
int count(const QString& text);

}  // namespace DictationWordCounter

}  // namespace pellumar
