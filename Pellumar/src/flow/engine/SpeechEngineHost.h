#pragma once

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

#include "flow/engine/DecodesInFlight.h"
#include "flow/engine/EngineRegistryAssembly.h"
#include "pellumar/core/base/Expected.h"
#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/core/concurrency/OneShotTimer.h"
#include "pellumar/core/engine/EngineRegistry.h"
#include "pellumar/core/hardware/HardwareProfile.h"
#include "pellumar/core/hardware/MemoryMode.h"
#include "pellumar/core/identity/PellumarConfiguration.h"
#include "pellumar/core/settings/SettingsStore.h"

namespace pellumar {
class WhisperSpeechEngine;
}

namespace pellumar::app {

// Hosts the speech engines for every dictation, on the main thread: builds the engine registry
// from the models on this machine (and rebuilds it on request), warms the chosen engine up before
// the user speaks, and releases loaded models once they have been idle for as long as the memory
// mode allows. Decoding only reads the registry kept here; every decode holds a lease from
// beginDecode() for as long as it uses an engine, and no release happens while one is held.
class SpeechEngineHost : public QObject {
 public:
  using Discovery = std::function<Expected<PellumarConfiguration, PellumarConfiguration::ConfigurationError>()>;

  // What the host needs from the machine; tests give their own.
  struct Dependencies {
    std::shared_ptr<SettingsStore> defaults;  // the running identity's store
    // The models folder, or nothing when it cannot be found.
    RequiredHook<std::optional<QString>()> modelsDirectory{"SpeechEngineHost::Dependencies.modelsDirectory"};
    // Finds the Whisper model to use (no profile: the stored one); runs off the main thread. It
    // always answers; nothing comes only from a discovery nobody set, and counts as no model.
    RequiredHook<std::optional<Discovery::result_type>()> discoverWhisper{
        "SpeechEngineHost::Dependencies.discoverWhisper"};
    RequiredHook<std::shared_ptr<WhisperSpeechEngine>(const PellumarConfiguration&)> makeWhisper{
        "SpeechEngineHost::Dependencies.makeWhisper"};
    // Builds the registry around the Whisper engine (or none) from the machine's models folder,
    // the saved profile and the hardware: installedEngines() in the application. It always
    // answers; nothing comes only from an assembly nobody set, and leaves the registry empty.
    RequiredHook<std::optional<EngineRegistry>(const std::shared_ptr<WhisperSpeechEngine>&,
                                               const EngineRegistryAssembly::Inputs&)>
        assembleRegistry{"SpeechEngineHost::Dependencies.assembleRegistry"};
    // Builds the engine of a Parakeet preset whose file lies in the models folder; handed to the
    // assembly with the other inputs.
    EngineRegistryAssembly::ParakeetEngineMaker makeParakeet{"SpeechEngineHost::Dependencies.makeParakeet"};
    // The same for a transcribe.cpp preset.
    EngineRegistryAssembly::TranscribeEngineMaker makeTranscribe{"SpeechEngineHost::Dependencies.makeTranscribe"};
    // The same for an ONNX engine (Cohere Transcribe, Omnilingual ASR) whose files lie there.
    EngineRegistryAssembly::OnnxEngineMaker makeOnnx{"SpeechEngineHost::Dependencies.makeOnnx"};
    // The system speech engine, always listed first.
    EngineRegistryAssembly::SystemSpeechEngineMaker makeSystemSpeech{"SpeechEngineHost::Dependencies.makeSystemSpeech"};
    // The same for a preset of the speech package's recogniser, over the models folder.
    EngineRegistryAssembly::ParakeetRecognizerEngineMaker makeParakeetRecognizer{
        "SpeechEngineHost::Dependencies.makeParakeetRecognizer"};
    // The run's verdicts on model files, handed to the assembly for the engines it makes itself
    // (the makers above carry their own).
    std::shared_ptr<VerifiedModelCatalog::VerificationCache> verifications;
    // This machine's memory, cores and architecture; always answers (nothing only when unset).
    RequiredHook<std::optional<HardwareProfile>()> hardware{"SpeechEngineHost::Dependencies.hardware"};
    std::shared_ptr<OneShotTimer> idleTimer;
    // Seconds on the wall clock, for the once-a-minute formatting prewarm.
    RequiredHook<double()> wallClockSeconds{"SpeechEngineHost::Dependencies.wallClockSeconds"};
  };

  // What the host reads of, and tells, the rest of the application.
  struct Callbacks {
    RequiredHook<bool()> isBusy{"SpeechEngineHost::Callbacks.isBusy"};            // a dictation is under way
    RequiredHook<bool()> isRecording{"SpeechEngineHost::Callbacks.isRecording"};  // the recorder's capture session runs
    // The history bookkeeping still running, if any: a configuration waits for it first.
    RequiredHook<std::optional<QFuture<void>>()> historyBookkeeping{"SpeechEngineHost::Callbacks.historyBookkeeping"};
    // A model on this computer failed its check and is not used: the Models page replaces it.
    RequiredHook<void(const QString& message)> showModelError{"SpeechEngineHost::Callbacks.showModelError"};
    // The model and settings screens re-read the engine selection.
    RequiredHook<void()> refreshEngineViews{"SpeechEngineHost::Callbacks.refreshEngineViews"};
    // The formatting models' own prewarm, asked for at most once a minute.
    RequiredHook<void()> prewarmFormatting{"SpeechEngineHost::Callbacks.prewarmFormatting"};
    // Releases the text models beside the speech engines (polish model, taggers, word checker).
    RequiredHook<QFuture<void>()> releaseTextModels{"SpeechEngineHost::Callbacks.releaseTextModels"};
    // The warm-up prepared the engine chosen for dictation (whether or not that succeeded); the
    // warm-up ends when the answer does. The word check loads its model after a Parakeet engine.
    RequiredHook<QFuture<void>(const QString& engineID)> mainEngineWarmedUp{"SpeechEngineHost::Callbacks.mainEngineWarmedUp"};
  };

  // The registry of the engines whose models are on this machine (EngineRegistryAssembly), as the
  // application assembles it.
  static std::optional<EngineRegistry> installedEngines(const std::shared_ptr<WhisperSpeechEngine>& whisper,
                                                        const EngineRegistryAssembly::Inputs& inputs);

  // After a warm-up models stay at least this long, in every memory mode.
  static double idleSecondsAfterWarmUp(MemoryMode mode);
  // After a dictation returns to idle.
  static double idleSecondsAfterDictation(MemoryMode mode);
  static constexpr double busyRetrySeconds = 30;
  static constexpr double formattingPrewarmIntervalSeconds = 60;

  SpeechEngineHost(Dependencies dependencies, Callbacks callbacks, QObject* parent = nullptr);
  ~SpeechEngineHost() override;

  // Starts a configuration unless one runs; returns at once. The result is awaited through
  // configuration().
  void configureEngines();
  // Finished when no configuration runs (at once when none does).
  QFuture<void> configuration() const;
  bool isConfiguring() const { return configuration_ != nullptr; }

  const std::optional<EngineRegistry>& registry() const { return registry_; }
  const std::shared_ptr<WhisperSpeechEngine>& whisperEngine() const { return whisper_; }
  EngineRegistry makeEngineRegistry(const std::shared_ptr<WhisperSpeechEngine>& whisper) const;
  // The user switched the Whisper model: the registry is rebuilt around it and warmed up.
  void adoptWhisperEngine(std::shared_ptr<WhisperSpeechEngine> whisper);

  // Prewarms formatting, starts a warm-up that replaces any earlier one, and arms the idle unload.
  void warmUpEngines();
  // Finished when the latest warm-up has ended (at once when there is none).
  QFuture<void> warmUp() const;

  void scheduleModelIdleUnload(double seconds);
  // The completion flow's return to idle.
  void scheduleIdleUnloadAfterDictation();
  void releaseIdleModels();

  // Taken by every decode for as long as it uses an engine.
  std::shared_ptr<DecodesInFlight::Lease> beginDecode() { return decodes_->begin(); }
  int decodesInFlight() const { return decodes_->count(); }

  // Termination: waits for the configuration, cancels and waits for the warm-up, then releases
  // every engine once no decode is in flight. Await it before destroying the host: an engine
  // still preparing must not lose its last owner on its own queue.
  QFuture<void> shutDown();

 private:
  struct Task {
    std::stop_source stop;
    QPromise<void> done;
    QFuture<void> future;
    Task() {
      done.start();
      future = done.future();
    }
  };

  void runConfiguration();
  void releaseThenDiscover();
  void discover();
  void applyDiscovery(const Expected<PellumarConfiguration, PellumarConfiguration::ConfigurationError>& found);
  void finishConfiguration();
  void runWarmUp(std::shared_ptr<Task> previous, std::shared_ptr<Task> task, EngineRegistry registry,
                 LanguageProfile profile, std::optional<QString> selectedID);
  void prepareMainEngine(const std::shared_ptr<Task>& task, const EngineRegistry& registry,
                         const LanguageProfile& profile, const std::optional<QString>& selectedID);
  void prewarmFormattingIfDue();
  // Releases the registry's engines once no decode holds one; `then` runs afterwards.
  void releaseWhenIdle(EngineRegistry registry, std::function<void()> then);

  Dependencies dependencies_;
  Callbacks callbacks_;
  std::shared_ptr<DecodesInFlight> decodes_ = DecodesInFlight::make();
  std::optional<EngineRegistry> registry_;
  std::shared_ptr<WhisperSpeechEngine> whisper_;
  std::shared_ptr<Task> configuration_;
  std::shared_ptr<Task> warmUp_;
  std::optional<double> lastFormattingPrewarm_;
};

}  // namespace pellumar::app
