#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "flow/engine/ParakeetTensorSummaries.h"
#include "pellumar/core/base/Expected.h"
#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/core/catalog/PinnedModelSet.h"
#include "pellumar/core/catalog/VerifiedEngineCatalog.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/core/engine/EngineRegistry.h"
#include "pellumar/core/hardware/HardwareProfile.h"
#include "pellumar/core/language/LanguageProfile.h"
#include "pellumar/platform/network/ModelDownloadTransport.h"
#include "pellumar/platform/onnx/OnnxSession.h"
#include "pellumar/runtime/engine/parakeetrecognizer/PackageSpeechRecognizerLoader.h"

namespace pellumar {
class SettingsStore;
class WhisperSpeechEngine;
struct ParakeetRecognizerConfiguration;
struct ParakeetTDTConfiguration;
struct TranscribeCppConfiguration;
namespace TidewrightAudio {
class ModelStore;
}
}

// Builds the engine registry from the engines whose models are on this machine, always in the
// same order: the system recogniser, the configured Whisper model, then every other engine whose
// model file or folder is in the models folder. Engines whose runtime this system lacks are still
// listed (unavailable), so that the screens show them and the registry walks past them.
namespace pellumar::app::EngineRegistryAssembly {

// Builds the engine of one Parakeet preset over its file in the models folder.
using ParakeetEngineMaker = RequiredHook<EngineRegistry::Engine(const ParakeetTDTConfiguration& preset,
                                                                const QString& modelPath)>;

// Builds the engine of one transcribe.cpp preset over its file in the models folder.
using TranscribeEngineMaker = RequiredHook<EngineRegistry::Engine(const TranscribeCppConfiguration& preset,
                                                                  const QString& modelPath)>;

// Builds the engine of a multi-file ONNX model (Cohere Transcribe, Omnilingual ASR) over the models
// folder, or nothing when its files are not all there.
using OnnxEngineMaker = RequiredHook<EngineRegistry::Engine(const QString& engineID, const QString& modelsDirectory)>;

// Builds the system speech engine over this system's recogniser service.
using SystemSpeechEngineMaker = RequiredHook<EngineRegistry::Engine()>;
// Builds the engine of one preset run through the speech package's recogniser, or nothing while
// its files are not in place.
using ParakeetRecognizerEngineMaker = RequiredHook<EngineRegistry::Engine(const ParakeetRecognizerConfiguration& preset,
                                                                          const QString& modelsDirectory)>;

struct Inputs {
  // Nothing when the models folder cannot be found: only the engines that need none are listed.
  std::optional<QString> modelsDirectory;
  LanguageProfile profile;  // the saved profile, for the fallback order
  HardwareProfile hardware;
  ParakeetEngineMaker makeParakeet{"EngineRegistryAssembly::Inputs.makeParakeet"};
  TranscribeEngineMaker makeTranscribe{"EngineRegistryAssembly::Inputs.makeTranscribe"};
  OnnxEngineMaker makeOnnx{"EngineRegistryAssembly::Inputs.makeOnnx"};
  SystemSpeechEngineMaker makeSystemSpeech{"EngineRegistryAssembly::Inputs.makeSystemSpeech"};
  ParakeetRecognizerEngineMaker makeParakeetRecognizer{"EngineRegistryAssembly::Inputs.makeParakeetRecognizer"};
  // The run's verdicts on model files, for the engines made here rather than by a maker
  // (Qwen3-ASR); without them such an engine keeps its own.
  std::shared_ptr<VerifiedModelCatalog::VerificationCache> verifications{};
};

// The engines found, in registration order; the registry adds the fallback order to them.
std::vector<EngineRegistry::Engine> installedEngines(const std::shared_ptr<WhisperSpeechEngine>& whisper,
                                                     const std::optional<QString>& modelsDirectory,
                                                     const ParakeetEngineMaker& makeParakeet,
                                                     const TranscribeEngineMaker& makeTranscribe,
                                                     const OnnxEngineMaker& makeOnnx,
                                                     const ParakeetRecognizerEngineMaker& makeParakeetRecognizer,
                                                     const SystemSpeechEngineMaker& makeSystemSpeech,
                                                     std::shared_ptr<VerifiedModelCatalog::VerificationCache> verifications);

// The product's Parakeet engine: the native library, the verified engine catalogue, the system's
// media reader and the vocabulary selection, with the run's shared digest verdicts.
EngineRegistry::Engine nativeParakeetEngine(const ParakeetTDTConfiguration& preset, const QString& modelPath,
                                            std::shared_ptr<VerifiedModelCatalog::VerificationCache> verifications);
// Whether a Parakeet engine warms its model up after loading it: the application's engines do, so
// that a dictation does not pay the library's first-run costs; a program that transcribes one
// recording and ends has no use for it.
enum class ParakeetWarmUp { afterLoad, none };
// The same engine checking its file against `catalogue`'s entries instead (a launch's, which a
// test build widens with pins of the files its tests generate), warmed up as `warmUp` says.
EngineRegistry::Engine nativeParakeetEngine(const ParakeetTDTConfiguration& preset, const QString& modelPath,
                                            std::shared_ptr<VerifiedModelCatalog::VerificationCache> verifications,
                                            std::function<std::optional<VerifiedEngine>(const QString& engineID)> catalogue,
                                            ParakeetWarmUp warmUp);
// The product's transcribe.cpp engine: the native library, the verified engine catalogue and the
// system's media reader, with the run's shared digest verdicts.
EngineRegistry::Engine nativeTranscribeEngine(const TranscribeCppConfiguration& preset, const QString& modelPath,
                                              std::shared_ptr<VerifiedModelCatalog::VerificationCache> verifications);
// The ONNX engine of `set` over the models folder: nothing while a file of the set is missing or of
// another size; listed unavailable, saying why, while the set is not pinned (nothing of it could be
// verified) or `runner` is missing; otherwise the engine on a runner process of its own, verifying
// the set's files before it loads them, through the run's shared digest verdicts.
EngineRegistry::Engine onnxEngine(const PinnedModelSet& set, const QString& modelsDirectory,
                                  const Expected<platform::OnnxRunnerLocation, platform::OnnxError>& runner,
                                  std::shared_ptr<VerifiedModelCatalog::VerificationCache> verifications);
// The product's: the built-in set of `engineID` and the runner found on this system.
EngineRegistry::Engine nativeOnnxEngine(const QString& engineID, const QString& modelsDirectory,
                                        std::shared_ptr<VerifiedModelCatalog::VerificationCache> verifications);
// The product's system speech engine, over this desktop's recogniser service (which has none, so
// the engine is listed and says why it cannot run).
EngineRegistry::Engine nativeSystemSpeechEngine();
// The speech package's store under `root`, fetching from the model hub over `transport`; the
// single model file of a preset (the v3 conversion) is shared with the Parakeet TDT engine's copy
// in the models folder, so that one copy on disk serves both engines and installing either makes
// both available.
// The hub is the "TidewrightAudio.modelHubBaseURL" setting of `settings` (an HTTPS address; the
// public hub when none is stored or the stored one is refused).
std::shared_ptr<TidewrightAudio::ModelStore> parakeetRecognizerStore(const QString& root, const QString& modelsDirectory,
                                                                    ModelDownloadTransport transport,
                                                                    const std::vector<ParakeetRecognizerConfiguration>& presets,
                                                                    const SettingsStore& settings);
// The process's one store over the user's data folder, made on first use and kept while the
// models folder, the hub setting and the presets' files stay the same: every engine of the
// application and of the command-line program shares it.
std::shared_ptr<TidewrightAudio::ModelStore> sharedParakeetRecognizerStore(
    const QString& modelsDirectory, const std::vector<ParakeetRecognizerConfiguration>& presets, const SettingsStore& settings);
// Whether a preset's files are in place: for a package model the store's verdict, or (the v3
// file) the Parakeet TDT engine's copy at its pinned size; for the application's own bundle every
// file at its pinned size. Never hashes.
bool parakeetRecognizerPresetIsInstalled(const ParakeetRecognizerConfiguration& preset, const TidewrightAudio::ModelStore& store,
                                         const QString& modelsDirectory);
// The observer of the Parakeet runtimes' tensors the assembly gives a recogniser at its load:
// summaries of each tensor in the log while the "com.pellumar.app.ParakeetTensors" category's
// debug output is on (QT_LOGGING_RULES), none otherwise, so that a decode copies nothing for it.
std::optional<TidewrightAudio::TensorDiagnostics> tensorDiagnosticsFromLog();
// The same observer, which also keeps each tensor's latest summary in `summaries` for the support
// report; asked at every load, so that turning the category on reaches the next loaded recogniser.
TensorDiagnosticsSource tensorDiagnosticsRecordedIn(std::shared_ptr<ParakeetTensorSummaries> summaries);
// The preset's engine over `store` when it is installed; a preset with no file that runs here is
// listed, saying why, while a folder of it is in the models folder; otherwise nothing.
// `tensorDiagnostics` is asked at every load for the runtime's tensor observer; the application's
// own bundle is checked through the run's shared digest verdicts.
EngineRegistry::Engine parakeetRecognizerEngine(const ParakeetRecognizerConfiguration& preset, const QString& modelsDirectory,
                                                std::shared_ptr<TidewrightAudio::ModelStore> store,
                                                std::shared_ptr<SettingsStore> defaults,
                                                TensorDiagnosticsSource tensorDiagnostics,
                                                std::shared_ptr<VerifiedModelCatalog::VerificationCache> verifications);
// The product's: the store in the user's data folder, fetching from the public model hub.
EngineRegistry::Engine nativeParakeetRecognizerEngine(const ParakeetRecognizerConfiguration& preset,
                                                      const QString& modelsDirectory, std::shared_ptr<SettingsStore> defaults,
                                                      TensorDiagnosticsSource tensorDiagnostics,
                                                      std::shared_ptr<VerifiedModelCatalog::VerificationCache> verifications);
EngineRegistry makeEngineRegistry(const std::shared_ptr<WhisperSpeechEngine>& whisper, const Inputs& inputs);

}  // namespace pellumar::app::EngineRegistryAssembly
