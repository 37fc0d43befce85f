#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace pellumar {

struct LanguageProfile;

// Built-in vocabulary for Hinglish and for technical and slang dictation, and the phrases speech
// engines commonly mishear with what the speaker meant. Constants and pure functions.
namespace BuiltInSlangLexicon {

struct AcousticCorrection {
  QString misheard;
  QString replacement;
};

const QStringList& hinglishWords();
const QStringList& techAndSlangTerms();
// Applied in this order, each on the result of the one before.
const QList<AcousticCorrection>& defaultAcousticCorrections();

// The Hinglish prompt for "hi" written in Latin script, otherwise the technical prompt.
QString contextPrompt(const LanguageProfile& profile);

// The transcript with every misheard phrase, as whole words in any case, replaced.
QString normalizeColloquialPhrases(const QString& text);

}  // namespace BuiltInSlangLexicon

}  // namespace pellumar
