#pragma once

#include <QString>
#include <QStringList>

namespace pellumar {

class LanguageRecognizer;

// Spoken self-corrections of a single value: a weekday, month, relative day or number, a cue
// ("no", "I mean", "sorry" and their equivalents) and another value of the same kind leave only
// the corrected value («Let's meet Monday, no, Tuesday» gives «Let's meet Tuesday»). Eleven
// languages; pure functions over constant tables.
namespace MeantCorrections {

// A code with or without region, or "auto" (resolved through `recognizer` when one is given).
// A language without tables leaves the text unchanged. Never fails.
QString apply(const QString& text, const QString& languageCode, const LanguageRecognizer* recognizer = nullptr);

// Conjunctions of the spaced languages: a comma after a corrected value stays before one of them.
const QStringList& clauseWords();

}  // namespace MeantCorrections

}  // namespace pellumar
