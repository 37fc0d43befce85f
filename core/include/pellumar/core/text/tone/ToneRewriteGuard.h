#pragma once

#include <QString>
#include <QStringList>

namespace pellumar {

// Decides whether a model's professional rewrite may replace what the speaker said: the same
// numbers, the same number of negations, no refusal or preamble, about the same length, no lost
// question and every name kept. Pure.
namespace ToneRewriteGuard {

bool accepts(const QString& original, const QString& candidate);
// Digits and number words as decimal texts, sorted as texts («twenty five» gives 20 and 5).
QStringList numbers(const QString& text);
// Capitalised words that neither open the text nor follow a sentence mark and a space.
QStringList capitalisedNames(const QString& text);

}  // namespace ToneRewriteGuard

}  // namespace pellumar
