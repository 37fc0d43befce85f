#pragma once

#include <QString>
#include <variant>

#include "pellumar/core/catalog/ModelArtifactVerifier.h"
#include "pellumar/core/concurrency/CancellationError.h"
#include "pellumar/core/engine/LocalIntelligenceError.h"

namespace pellumar {

// llama.cpp could not load a model folder's model or its adapter; says which file and why.
struct VornPolishLoadFailure {
  QString reason;
  friend bool operator==(const VornPolishLoadFailure&, const VornPolishLoadFailure&) = default;
};

// Why the text-model runtime gave no answer, each kind as its source reported it: the folder failed
// its integrity check, llama.cpp could not load it, the model's own failure (no text, a stop within
// a generation), or the caller gave up before the answer came.
using VornPolishError =
    std::variant<ModelArtifactVerifier::Failure, VornPolishLoadFailure, LocalIntelligenceError, CancellationError>;

namespace VornPolishErrors {

// The user-facing text of each kind: the verifier's, the loader's, the model's, the cancellation's.
QString description(const VornPolishError& error);

// The error as a text model's caller sees it: a folder that fails its check or cannot be loaded is
// a model that is not ready; a caller that gave up ran out of time.
LocalIntelligenceError asLocalIntelligenceError(const VornPolishError& error);

}  // namespace VornPolishErrors

}  // namespace pellumar
