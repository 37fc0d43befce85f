#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "pellumar/parakeetruntime/results/ParakeetResult.h"
#include "pellumar/parakeetruntime/results/ParakeetTdtV3Result.h"
#include "pellumar/tidewright/types/Transcript.h"

// How the adapters turn a runtime's token ids into the package's timed tokens. Pure functions.
namespace pellumar::TidewrightAudio::RuntimeTokens {

// One encoder frame of both runtimes.
inline constexpr double frameSeconds = 0.08;

// The piece with every word-start mark "▁" turned into one space.
QString tokenText(const QString& piece);

// Pairs the 110M result's ids with its times (seconds already), up to the shorter list; an id
// outside `pieces` reads as the empty string.
std::vector<TimedToken> from110M(const parakeetruntime::ParakeetResult& result, const std::vector<QString>& pieces);

// Pairs the v3 result's ids with its emission frames, up to the shorter list; `piece` answers the
// vocabulary piece of an id (the empty string outside it).
std::vector<TimedToken> fromV3(const parakeetruntime::ParakeetTdtV3Result& result,
                               const std::function<QString(int)>& piece);

}  // namespace pellumar::TidewrightAudio::RuntimeTokens
