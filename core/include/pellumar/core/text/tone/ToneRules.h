#pragma once

#include <QString>

namespace pellumar {

// The rule rewrites of the tones. Pure text to text.
namespace ToneRules {

// A short single sentence loses its closing full stop; anything longer stays.
QString casual(const QString& text);
// Lower-case sentence starts (but "I" and «I'm»), no closing full stop, no comma after an opening
// «hey», «ok», «yeah» …
QString veryCasual(const QString& text);
// Slang and contractions written out, «!» calmed to «.», a capital and a closing mark. A
// replacement is left out where its neighbour shows it would be wrong: «Many thanks» is not
// «Many thank you», and «It's been» is not «It is been».
QString professional(const QString& text);

QString droppingFinalFullStop(const QString& text);
QString lowercasingSentenceStarts(const QString& text);

}  // namespace ToneRules

}  // namespace pellumar
