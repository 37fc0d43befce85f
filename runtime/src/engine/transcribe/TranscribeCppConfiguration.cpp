/*
 * Holds the fixed presets a TranscribeCppEngine can be built from and finds one by engine ID. Each
 * preset is a function-local static, built on first use and shared from then on.
 */
#include "pellumar/runtime/engine/transcribe/TranscribeCppConfiguration.h"

#include "pellumar/core/engine/EngineIdentifiers.h"

namespace pellumar {

// The engine passes the ID and file name together to its pinned-file check before loading, so both
// have to agree with the catalogue. The last string labels the engine's queue.
const TranscribeCppConfiguration& TranscribeCppConfiguration::parakeetUnified() {
  static const TranscribeCppConfiguration preset{EngineIdentifiers::parakeetUnified,
                                                 QStringLiteral("parakeet-unified-en-0.6b-Q8_0.gguf"),
                                                 EngineFamily::parakeetUnified,
                                                 ModelLanguageCapability::english,
                                                 false,
                                                 QStringLiteral("com.pellumar.app.parakeet-unified")};
  return preset;
}

const TranscribeCppConfiguration& TranscribeCppConfiguration::voxtralRealtime() {
  static const TranscribeCppConfiguration preset{EngineIdentifiers::voxtralRealtime,
                                                 QStringLiteral("Voxtral-Mini-4B-Realtime-2602-Q4_K_M.gguf"),
                                                 EngineFamily::voxtralRealtime,
                                                 ModelLanguageCapability::multilingual,
                                                 true,
                                                 QStringLiteral("com.pellumar.app.voxtral-realtime")};
  return preset;
}

// The vector holds copies of the presets, and a new preset must be added here for preset() to find
// it.
const std::vector<TranscribeCppConfiguration>& TranscribeCppConfiguration::all() {
  static const std::vector<TranscribeCppConfiguration> presets{parakeetUnified(), voxtralRealtime()};
  return presets;
}

// The match is exact and case-sensitive, and an unknown ID gives null. The pointer leads into the
// static vector of all(), so the caller does not own it.
const TranscribeCppConfiguration* TranscribeCppConfiguration::preset(const QString& engineID) {
  for (const auto& entry : all()) {
    if (entry.engineID == engineID) return &entry;
  }
  return nullptr;
}

}  // namespace pellumar
