#pragma once

#include <QFuture>
#include <stop_token>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/engine/EngineFailure.h"
#include "pellumar/core/engine/TranscriptionResult.h"
#include "pellumar/core/language/LanguageProfile.h"

namespace pellumar {

// An engine that decodes raw samples (a stretch of the recording so far) without a file. An
// engine adopts it beside SpeechEngine; callers find it with dynamic_cast on the engine they hold.
// The same threading, error and cancellation rules as SpeechEngine apply.
class PCMPreviewEngine {
 public:
  virtual ~PCMPreviewEngine() = default;

  // `samples` are 16 kHz mono 32-bit floats; the result carries the partial transcript.
  virtual QFuture<Expected<TranscriptionResult, EngineFailure>> enqueuePreview(std::vector<float> samples,
                                                                              const LanguageProfile& profile,
                                                                              std::stop_token cancellation) = 0;
};

}  // namespace pellumar
