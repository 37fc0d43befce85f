#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "flow/engine/EngineRegistryAssembly.h"
#include "flow/textmodel/InstalledFormattingModels.h"

namespace pellumar {
class WhisperSpeechEngine;
}

// The catalogue of what is installed, for a client that knows only the models folder: the speech
// engines whose files are there, in one fixed order (the formatting half, which the application
// itself uses, is InstalledFormattingModels.h). The application's own registry keeps its own order
// (EngineRegistryAssembly); this one lists the system engine, Whisper, the Core ML presets, the
// Parakeet presets, the transcribe.cpp presets and then the ONNX and Qwen3-ASR engines.
namespace pellumar::app::InstalledSpeechEngines {

// The makers the engines are built with (those of the registry assembly).
struct Makers {
  EngineRegistryAssembly::ParakeetEngineMaker makeParakeet{"InstalledSpeechEngines::Makers.makeParakeet"};
  EngineRegistryAssembly::TranscribeEngineMaker makeTranscribe{"InstalledSpeechEngines::Makers.makeTranscribe"};
  EngineRegistryAssembly::OnnxEngineMaker makeOnnx{"InstalledSpeechEngines::Makers.makeOnnx"};
  EngineRegistryAssembly::ParakeetRecognizerEngineMaker makeParakeetRecognizer{
      "InstalledSpeechEngines::Makers.makeParakeetRecognizer"};
  EngineRegistryAssembly::SystemSpeechEngineMaker makeSystemSpeech{"InstalledSpeechEngines::Makers.makeSystemSpeech"};
  // The run's verdicts on model files, for the engines the assembly makes itself.
  std::shared_ptr<VerifiedModelCatalog::VerificationCache> verifications;
};

// The identifiers in listing order; the Whisper engine, whatever its model, stands second.
const QStringList& listingOrder();

// Every engine whose files are present (the system engine only when asked for), in the fixed order:
// membership depends on what is installed, the order never does. Nothing is loaded.
std::vector<EngineRegistry::Engine> engines(const std::shared_ptr<WhisperSpeechEngine>& whisper,
                                            const std::optional<QString>& modelsDirectory, bool includeSystemSpeech,
                                            const Makers& makers);

// Exactly these engines, in this order, with the fallback order recommended for the profile on this
// hardware (not filtered against the list).
EngineRegistry registry(std::vector<EngineRegistry::Engine> engines, const LanguageProfile& profile,
                        const HardwareProfile& hardware);

}  // namespace pellumar::app::InstalledSpeechEngines
