#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "flow/dictation/shared/ActiveDictationBehavior.h"
#include "flow/dictation/transcript/TranscriptProcessing.h"
#include "flow/textmodel/DictationTextModels.h"
#include "flow/longdictation/LongDictationSession.h"
#include "pellumar/core/catalog/VornPolishModelChoice.h"
#include "pellumar/core/concurrency/SerialDispatchQueue.h"
#include "pellumar/core/settings/SettingsStore.h"
#include "pellumar/core/text/formatting/FormattingPass.h"

namespace pellumar::app {

// What a long dictation polishes ahead while the user still speaks: the finished windows' text,
// refined, corrected by the user's rules and put in the formatting pass's request as the final
// formatting will form it, so that the final pass finds the same pieces in the dictation's polish
// cache.
namespace LongDictationPolish {

// The text decoded so far, refined, with the text model that will polish it.
struct Plan {
  QString refinedText;
  std::shared_ptr<const LocalLanguageModel> model;
  VornPolishModelChoice choice = VornPolishModelChoice::rules;
};

// Nothing when nothing is to be polished ahead: an edit of a selection, or no text model of the
// stored choice that can answer now.
std::optional<Plan> plan(const QString& text, const ActiveDictationBehavior& behavior,
                         const TranscriptProcessing& processing, const DictationTextModels& models,
                         const SettingsStore& defaults);
// plan() with the refinement on `processing`'s refinement queue, so that a window's text never
// holds up the main thread: `done` gets the plan there, and never once `context` is gone. The
// text model is chosen at once, on the main thread.
void planInBackground(const QString& text, const ActiveDictationBehavior& behavior, TranscriptProcessing& processing,
                      const DictationTextModels& models, const SettingsStore& defaults, QObject* context,
                      std::function<void(std::optional<Plan>)> done);

// The request for the plan's text once the correction rules have had their say (`correctedText`,
// the refined text itself where they changed nothing or could not be read).
FormattingPass::Request request(const Plan& plan, const QString& correctedText, const ActiveDictationBehavior& behavior,
                                const QString& modelID, const TranscriptProcessing& processing);

// Prepares a text decoded so far on the calling (main) thread and hands its request, or nothing,
// to `done` there, at once or once the correction rules were read.
using Prepare =
    std::function<void(const QString& text, std::function<void(std::optional<FormattingPass::Request>)> done)>;

// The session's polish ahead: each text decoded so far is prepared and polished into `cache` on
// `queue`, stopping between pieces when the session's token stops.
LongDictationSession::PolishAhead polishingAhead(std::shared_ptr<PolishCache> cache, Prepare prepare,
                                                 std::shared_ptr<AsyncDeadline> deadline, SerialDispatchQueue& queue);

}  // namespace LongDictationPolish

}  // namespace pellumar::app
