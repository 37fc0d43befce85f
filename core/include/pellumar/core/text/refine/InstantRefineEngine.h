#pragma once

#include <QString>

#include "pellumar/core/text/refine/InstantRefineMode.h"
#include "pellumar/core/text/refine/InstantRefineResult.h"

namespace pellumar {

class LanguageRecognizer;

// The quick, rule-only clean-up of a finished transcript: spoken restarts («the red car, no wait,
// the blue car»), hesitation sounds, fillers set off by commas, doubled words and stray white
// space go, and sentence starts are capitalised; with `agentPrompt` the spoken «new paragraph»
// and «new line» become line breaks too. It only removes or re-cases text. A closing guard
// compares the result with the input: when a number, a negation or most of the words went, the
// input comes back and the result is marked rejected. Stateless; safe from any thread.
namespace InstantRefineEngine {

// `languageCode` may be "auto": the recogniser (when there is one) then names the language, and
// a guess below 60 % counts as neither English nor Hindi.
InstantRefineResult refine(const QString& text, InstantRefineMode mode, const QString& languageCode,
                           const LanguageRecognizer* recognizer = nullptr);

}  // namespace InstantRefineEngine

}  // namespace pellumar
