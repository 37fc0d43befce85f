#pragma once

// The guard's readings of a text whose tokens the caller has already made: the dictated-formatting
// comparison reads each spoken text for its words, its fillers and its protected terms, and a
// dictation's tokens are the dearest part of each reading.

#include "pellumar/core/text/guard/TranscriptSemanticGuard.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace pellumar::TranscriptSemanticGuard::tokenreadings {

// `spokenWords(text, languageCode)` of the text whose `tokens(text)` these are.
QStringList spokenWords(const QList<Token>& tokensOfText, const QString& languageCode);
// `contextualFillerLengths(text, languageCode)`, with `tokensOfText` being `tokens(text)`.
QHash<qsizetype, QList<qsizetype>> contextualFillerLengths(const QString& text, const QList<Token>& tokensOfText,
                                                           const QString& languageCode);
// `protectedCounts(text)`, with `tokensOfText` being `tokens(text)`.
QHash<QString, int> protectedCounts(const QString& text, const QList<Token>& tokensOfText);

}  // namespace pellumar::TranscriptSemanticGuard::tokenreadings
