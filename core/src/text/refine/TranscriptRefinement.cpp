#include "pellumar/core/text/refine/TranscriptRefinement.h"

#include <QDateTime>
#include <optional>

#include "pellumar/core/text/cleanup/LeadingFillers.h"
#include "pellumar/core/text/commands/LocalVoiceCommandEngine.h"
#include "pellumar/core/text/corrections/MeantCorrections.h"
#include "pellumar/core/text/corrections/SpokenCorrections.h"
#include "pellumar/core/text/refine/InstantRefineEngine.h"
#include "pellumar/core/text/snippets/SnippetEngine.h"

namespace pellumar::TranscriptRefinement {

namespace {

// Each cue resolution rewrites the whole text; four is enough for a live segment and keeps the
// pass cheap while the user is still speaking.
constexpr int maximumCueResolutions = 4;

bool isEnglish(const QString& languageCode) { return languageCode.startsWith(QLatin1String("en")); }

QString resolvedCues(QString text) {
  for (int call = 0; call < maximumCueResolutions; ++call) {
    std::optional<QString> resolved = SpokenCorrections::resolveFirstCue(text);
    if (!resolved) break;
    text = *std::move(resolved);
  }
  return text;
}

}  // namespace

QString resolvingSpokenEdits(const QString& text, InstantRefineMode mode, const QString& languageCode,
                             bool voiceCommandsEnabled, const LanguageRecognizer* recognizer) {
  QString candidate = LocalVoiceCommandEngine::apply(text, languageCode, voiceCommandsEnabled).text;
  if (mode != InstantRefineMode::off) {
    candidate = MeantCorrections::apply(candidate, languageCode, recognizer);
    if (isEnglish(languageCode)) candidate = resolvedCues(candidate);
    candidate = LeadingFillers::apply(candidate, languageCode);
  }
  return candidate;
}

InstantRefineResult refine(const QString& text, InstantRefineMode mode, const QString& languageCode,
                           bool voiceCommandsEnabled, const QList<VoiceSnippet>& snippets,
                           const LanguageRecognizer* recognizer) {
  const QString candidate = resolvingSpokenEdits(text, mode, languageCode, voiceCommandsEnabled, recognizer);

  // A clean-up that lost a protected fact is undone whole by the engine, which then hands back its
  // input: the text after the spoken commands. The user asked for those symbols, and going back
  // further would leave "comma" as a word.
  InstantRefineResult refined = InstantRefineEngine::refine(candidate, mode, languageCode, recognizer);
  if (snippets.isEmpty()) return refined;
  refined.text = SnippetEngine::preview(refined.text, snippets, std::nullopt, QDateTime::currentDateTime()).text;
  return refined;
}

}  // namespace pellumar::TranscriptRefinement
