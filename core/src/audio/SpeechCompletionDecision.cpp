/*
 * Decides whether a finished transcript is accepted, put up for review or suppressed. The checks
 * run in a fixed order and the first that applies decides, so moving one changes results. Both the
 * raw and the final transcript go through the label and never-alone checks, and a match in either
 * suppresses.
 */
#include "pellumar/core/audio/SpeechCompletionDecision.h"

#include "pellumar/core/base/EnumTable.h"

#include "pellumar/core/text/PhantomTranscript.h"

#include <QList>
#include <algorithm>

namespace pellumar::SpeechCompletionDecisions {

namespace {

constexpr auto rawValues = makeEnumTable<SpeechCompletionDecision>({
    {SpeechCompletionDecision::accept, "accept"},
    {SpeechCompletionDecision::review, "review"},
    {SpeechCompletionDecision::suppress, "suppress"},
});

}  // namespace

QString toString(SpeechCompletionDecision decision) { return rawValues.toString(decision); }

std::optional<SpeechCompletionDecision> fromString(const QString& rawValue) { return rawValues.fromString(rawValue); }

SpeechCompletionDecision resolve(const QString& transcript, const QString& rawTranscript, bool heardSpeech,
                                 SpeechInputMode mode, bool hasPriorInsertion) {
  const bool hasWords = std::any_of(transcript.begin(), transcript.end(), [](QChar c) { return !c.isSpace(); });
  if (!hasWords) return SpeechCompletionDecision::suppress;
  // An earlier insertion skips every check below, so even a lone "." is accepted here, while blank
  // text has already been suppressed.
  if (hasPriorInsertion) return SpeechCompletionDecision::accept;
  if (PhantomTranscript::isSoundLabel(rawTranscript) || PhantomTranscript::isSoundLabel(transcript)) {
    return SpeechCompletionDecision::suppress;
  }
  if (PhantomTranscript::isNeverAlone(rawTranscript) || PhantomTranscript::isNeverAlone(transcript)) {
    return SpeechCompletionDecision::suppress;
  }
  // Whole code points are needed: a letter outside the basic plane is stored as two surrogates,
  // neither of which is a letter by itself.
  const QList<uint> codePoints = transcript.toUcs4();
  const bool hasLetterOrNumber = std::any_of(codePoints.begin(), codePoints.end(), [](uint c) {
    return QChar::isLetterOrNumber(static_cast<char32_t>(c));
  });
  if (!hasLetterOrNumber) return SpeechCompletionDecision::suppress;
  if (!heardSpeech && PhantomTranscript::isPhantom(rawTranscript, 0)) return SpeechCompletionDecision::suppress;
  if (heardSpeech && mode == SpeechInputMode::standard) return SpeechCompletionDecision::accept;
  // Left for review are texts with no speech heard and anything heard in quiet mode.
  return SpeechCompletionDecision::review;
}

}  // namespace pellumar::SpeechCompletionDecisions
