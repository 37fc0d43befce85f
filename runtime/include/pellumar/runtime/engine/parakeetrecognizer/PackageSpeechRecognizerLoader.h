#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "pellumar/runtime/engine/parakeetrecognizer/LoadedSpeechRecognizer.h"
#include "pellumar/tidewright/recognizer/SpeechRecognizer.h"
#include "pellumar/tidewright/store/ModelStore.h"
#include "pellumar/tidewright/types/DecodingMode.h"

namespace pellumar {

// The product's recognisers: the speech package's `SpeechRecognizer` in TDT mode on the given
// compute units, package models through `store`. A v3-family model pinned as its single Parakeet
// model file gets the folder's configuration and vocabulary written from that file once it is
// verified, so that no other download is needed. `tensorDiagnostics` answers, at every load, the
// observer the loaded runtime hands its tensors to, or none (then it reads none for it).
using TensorDiagnosticsSource = std::function<std::optional<TidewrightAudio::TensorDiagnostics>()>;
std::shared_ptr<SpeechRecognizerLoader> packageSpeechRecognizerLoader(std::shared_ptr<TidewrightAudio::ModelStore> store,
                                                                      TidewrightAudio::ComputeUnits computeUnits,
                                                                      TensorDiagnosticsSource tensorDiagnostics);

// A loaded package recogniser as the engine sees it.
std::shared_ptr<LoadedSpeechRecognizer> packageSpeechRecognizer(
    std::shared_ptr<TidewrightAudio::SpeechRecognizer> recognizer);

}  // namespace pellumar
