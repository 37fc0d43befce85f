#pragma once

#include <QString>
#include <variant>

#include "pellumar/parakeetruntime/base/ParakeetError.h"
#include "pellumar/tidewright/types/AsrFailure.h"
#include "pellumar/tidewright/types/TidewrightAudioError.h"

namespace pellumar::TidewrightAudio {

// Why a runtime could not be built: the package's own refusal, or the runtime's failure as it came
// (a missing file, a bad configuration, the library's load error).
using RuntimeBuildFailure = std::variant<TidewrightAudioError, parakeetruntime::ParakeetFailure>;

// The failure as a developer reads it: an error case's name with its payload in parentheses
// (strings in double quotes), or a passed-on error's own description. The recogniser shows it
// inside "Model failed to load: ".
QString rendering(const RuntimeBuildFailure& failure);
QString rendering(const TidewrightAudioError& error);

// A runtime's failure during a call as the package passes it on: its stop as the caller's
// cancellation, anything else with its own text.
AsrFailure passedOn(const parakeetruntime::ParakeetFailure& failure);

}  // namespace pellumar::TidewrightAudio
