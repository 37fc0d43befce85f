#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "flow/dictation/controller/ActiveDictationBehavior.h"
#include "flow/dictation/transcript/TranscriptProcessing.h"
#include "flow/textmodel/DictationTextModels.h"
#include "pellumar/app/longdictation/LongDictationSession.h"
#include "pellumar/core/concurrency/SerialDispatchQueue.h"
#include "pellumar/core/settings/SettingsStore.h"
#include "pellumar/core/text/formatting/FormattingPass.h"

namespace pellumar::app {

// What a long dictation polishes ahead while the user still speaks: the finished windows' text,
// refined and put in the formatting pass's request as the final formatting will form it, so that
// the final pass finds the same pieces in the dictation's polish cache.
namespace LongDictationPolish {

// The request for the text decoded so far, or nothing when nothing is to be polished ahead: an
// edit of a selection, or no text model of the stored choice that can answer now.
std::optional<FormattingPass::Request> preparedRequest(const QString& text, const ActiveDictationBehavior& behavior,
                                                       const QString& modelID, const TranscriptProcessing& processing,
                                                       const DictationTextModels& models, const SettingsStore& defaults);

// The session's polish ahead: each text decoded so far is prepared on the calling (main) thread
// and polished into `cache` on `queue`, stopping between pieces when the session's token stops.
LongDictationSession::PolishAhead polishingAhead(std::shared_ptr<PolishCache> cache,
                                                 std::function<std::optional<FormattingPass::Request>(const QString&)> prepare,
                                                 std::shared_ptr<AsyncDeadline> deadline, SerialDispatchQueue& queue);

}  // namespace LongDictationPolish

}  // namespace pellumar::app
