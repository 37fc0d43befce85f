#pragma once

#include <memory>

#include "flow/engine/SpeechEngineHost.h"
#include "pellumar/core/settings/SettingsStore.h"
#include "pellumar/testing/InertHooks.h"

namespace pellumar::app::testing {

// The engines of a machine with no models folder and no Whisper model: the registry is assembled
// as the application assembles it and holds only the engines that need no model file.
inline SpeechEngineHost::Dependencies noModelEngines(std::shared_ptr<SettingsStore> defaults) {
  SpeechEngineHost::Dependencies engines;
  engines.defaults = std::move(defaults);
  engines.modelsDirectory = [] { return std::optional<QString>(); };
  engines.discoverWhisper = [] {
    return Expected<PellumarConfiguration, PellumarConfiguration::ConfigurationError>(
        unexpected(PellumarConfiguration::ConfigurationError::modelMissing()));
  };
  // No model is found, so none is made.
  pellumar::testing::setInert(engines.makeWhisper);
  engines.assembleRegistry = &SpeechEngineHost::installedEngines;
  // No models folder, so no Parakeet, transcribe.cpp or ONNX file either.
  pellumar::testing::setInert(engines.makeParakeet, engines.makeTranscribe, engines.makeOnnx, engines.makeParakeetRecognizer);
  // The system engine needs no model: it is the desktop's, listed and not available.
  engines.makeSystemSpeech = &EngineRegistryAssembly::nativeSystemSpeechEngine;
  engines.hardware = [] { return HardwareProfile(0, 1, QString(), 0); };
  engines.wallClockSeconds = [] { return 0.0; };
  return engines;
}

}  // namespace pellumar::app::testing
