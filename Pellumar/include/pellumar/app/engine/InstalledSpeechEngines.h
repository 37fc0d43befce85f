#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "pellumar/app/engine/EngineRegistryAssembly.h"
#include "pellumar/core/catalog/PinnedModelSet.h"
#include "pellumar/core/catalog/VornPolishModelChoice.h"

namespace pellumar {
class WhisperSpeechEngine;
}

// The catalogue of what is installed, for a client that knows only the models folder: the speech
// engines whose files are there, in one fixed order, and, for a formatting choice, what it needs
// and whether it is there. The application's own registry keeps its own order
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

// What serves a formatting choice.
enum class FormattingKind {
  polishModel,      // a fine-tuned polish bundle in its own folder
  textModel,        // a Qwen text model in its own folder
  tagger,           // a per-word formatting tagger bundle
  systemFormatter,  // the system's own formatter: nothing to download
  rulesOnly,        // no model at all
};

struct FormattingSource {
  VornPolishModelChoice choice;
  FormattingKind kind;
  // The pinned bundle to download; none for the system formatter and the rules.
  std::optional<PinnedModelSet> bundle;
  // The bundle's folder in the models folder; none without a models folder or a bundle.
  std::optional<QString> folder;
  // Why the choice cannot be used as it stands; none when it is ready.
  std::optional<QString> missingReason;

  bool isReady() const { return !missingReason.has_value(); }
};

// The bundle a choice downloads; none for the system formatter and the rules.
std::optional<PinnedModelSet> formattingBundle(VornPolishModelChoice choice);
// What serves the choice in this models folder and, when it cannot, why. `systemFormatterReason`
// is why the system formatter cannot run here, none where it can.
FormattingSource formattingSource(VornPolishModelChoice choice, const std::optional<QString>& modelsDirectory,
                                  const std::optional<QString>& systemFormatterReason);
// Whether the choice's model is downloaded and complete: the bundle choices only; the system
// formatter and the rules never count as installed.
bool isFormattingInstalled(VornPolishModelChoice choice, const std::optional<QString>& modelsDirectory);

}  // namespace pellumar::app::InstalledSpeechEngines
