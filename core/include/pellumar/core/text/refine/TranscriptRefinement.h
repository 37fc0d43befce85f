#pragma once

#include <QList>
#include <QString>

#include "pellumar/core/text/refine/InstantRefineMode.h"
#include "pellumar/core/text/refine/InstantRefineResult.h"
#include "pellumar/core/text/snippets/VoiceSnippet.h"

namespace pellumar {

class LanguageRecognizer;

// Quick refinement: the rules-only clean-up every recognised text goes through before anything else
// touches it (a finished recording, a live segment, a long-dictation piece, a retry). Spoken commands
// become their symbols; unless the mode is off, meant corrections, up to four spoken correction cues
// (English) and opening fillers are resolved; instant refine runs; and a guard undoes the clean-up
// when it changed a number, a negation or a negative quantity. Pure; safe from any thread.
namespace TranscriptRefinement {

// With snippets given, their expansion is previewed on the result. Callers that expand snippets on
// the final text themselves pass none here, so that content holding a trigger expands once.
// `recognizer` names the language where `languageCode` is "auto"; without one, "auto" is neither
// English nor Hindi.
InstantRefineResult refine(const QString& text, InstantRefineMode mode, const QString& languageCode,
                           bool voiceCommandsEnabled, const QList<VoiceSnippet>& snippets,
                           const LanguageRecognizer* recognizer = nullptr);

// The steps before instant refine: the spoken commands and, unless the mode is off, the meant
// corrections, up to four spoken correction cues (English) and the opening fillers.
QString resolvingSpokenEdits(const QString& text, InstantRefineMode mode, const QString& languageCode,
                             bool voiceCommandsEnabled, const LanguageRecognizer* recognizer = nullptr);

}  // namespace TranscriptRefinement

}  // namespace pellumar
