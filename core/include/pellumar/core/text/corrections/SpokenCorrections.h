#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace pellumar {

class LanguageRecognizer;

// Spoken English correction cues («meet on Monday, actually no, Tuesday»; «send it to Bob.
// Scratch that.»): the retracted words go and what follows stays. A cue inside a sentence counts
// only when the words after it restate or replace something said just before, so an ordinary
// «cancel that meeting» stays as spoken. Pure functions.
namespace SpokenCorrections {

const QStringList& cues();

// The single-value corrections of every supported language first, then, for English, up to four
// cues one after the other.
QString apply(const QString& text, const QString& languageCode, const LanguageRecognizer* recognizer = nullptr);

// The text with its first acting cue resolved, or nothing when no cue acts.
std::optional<QString> resolveFirstCue(const QString& text);

}  // namespace SpokenCorrections

}  // namespace pellumar
