#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "pellumar/core/engine/EngineRegistry.h"
#include "pellumar/core/hardware/HardwareProfile.h"
#include "pellumar/core/language/LanguageProfile.h"

namespace pellumar {
class WhisperSpeechEngine;
}

// Builds the engine registry from the engines whose models are on this machine, always in the
// same order: the system recogniser, the configured Whisper model, then every other engine whose
// model file or folder is in the models folder. Engines whose runtime this system lacks are still
// listed (unavailable), so that the screens show them and the registry walks past them.
namespace pellumar::app::EngineRegistryAssembly {

struct Inputs {
  // Nothing when the models folder cannot be found: only the engines that need none are listed.
  std::optional<QString> modelsDirectory;
  LanguageProfile profile;  // the saved profile, for the fallback order
  HardwareProfile hardware;
};

// The engines found, in registration order; the registry adds the fallback order to them.
std::vector<EngineRegistry::Engine> installedEngines(const std::shared_ptr<WhisperSpeechEngine>& whisper,
                                                     const std::optional<QString>& modelsDirectory);
EngineRegistry makeEngineRegistry(const std::shared_ptr<WhisperSpeechEngine>& whisper, const Inputs& inputs);

}  // namespace pellumar::app::EngineRegistryAssembly
