#pragma once

#include <QString>

namespace pellumar {

// Recognises what speech engines tend to produce from silence or noise: a sound label in square
// brackets, parentheses or asterisks, or a run of music signs; a lone filler or article; or a short
// stock phrase.
namespace PhantomTranscript {

// Lower-cased, commas as spaces, trimmed of white space and . ! ? …, single-spaced.
QString normalized(const QString& text);

bool isSoundLabel(const QString& text);
bool isNeverAlone(const QString& text);
bool isPhantom(const QString& text, double speechSeconds);

}  // namespace PhantomTranscript

}  // namespace pellumar
