#pragma once

#include <QFuture>
#include <memory>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/engine/EngineFailure.h"
#include "pellumar/core/engine/LiveTranscriptionStream.h"
#include "pellumar/core/language/LanguageProfile.h"

namespace pellumar {

// An engine that can open a live stream. Adopted beside SpeechEngine and found with dynamic_cast,
// like PCMPreviewEngine.
class LiveStreamingEngine {
 public:
  virtual ~LiveStreamingEngine() = default;

  // Fails when the engine or its model cannot stream.
  virtual QFuture<Expected<std::shared_ptr<LiveTranscriptionStream>, EngineFailure>> beginLiveStream(
      const LanguageProfile& profile) = 0;
};

}  // namespace pellumar
