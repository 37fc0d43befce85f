#pragma once

#include <QString>
#include <variant>

#include "pellumar/tidewright/types/TidewrightAudioError.h"

namespace pellumar::TidewrightAudio {

// The calling task was cancelled (even when the queued work finished).
struct CancellationError {
  friend bool operator==(const CancellationError&, const CancellationError&) = default;
};

// A failure of a layer below the package (a runtime's own error, a file, a model library), passed
// on unchanged with its own text.
struct PassedOnFailure {
  QString message;
  friend bool operator==(const PassedOnFailure&, const PassedOnFailure&) = default;
};

// Everything a runtime call can end with instead of its result.
using AsrFailure = std::variant<TidewrightAudioError, CancellationError, PassedOnFailure>;

}  // namespace pellumar::TidewrightAudio
