#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QUrl>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/core/catalog/ModelArtifactVerifier.h"
#include "pellumar/core/catalog/VerifiedEngineCatalog.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/core/engine/SpeechEngine.h"
#include "pellumar/core/engine/TranscriptAlternative.h"
#include "pellumar/core/engine/TranscriptWord.h"
#include "pellumar/core/settings/FileLocations.h"
#include "pellumar/core/settings/SettingsStore.h"
#include "pellumar/runtime/engine/parakeetrecognizer/LoadedSpeechRecognizer.h"
#include "pellumar/runtime/engine/parakeetrecognizer/ParakeetRecognizerConfiguration.h"

namespace pellumar {

namespace platform {
class MediaReader;
}

// The speech engine of one preset over the speech package's recogniser. The recogniser is loaded
// lazily, on the first prepare() or transcribe(), and every caller that arrives while a load runs
// waits for that same load; a load that succeeds ends with a warm-up and writes the preparation
// stamp. The engine has no queue of its own: recognition runs on the recogniser's queue, and the
// engine's two pieces of state (the recogniser, the load under way) sit under one lock that is
// never held while anything is awaited.
class ParakeetRecognizerEngine final : public SpeechEngine {
 public:
  using Configuration = ParakeetRecognizerConfiguration;
  using Outcome = Expected<TranscriptionResult, EngineFailure>;
  using Recognizer = std::shared_ptr<LoadedSpeechRecognizer>;
  using LoadOutcome = SpeechRecognizerLoader::Loaded;

  // Everything the engine reaches outside itself; the assembly sets every entry.
  struct Dependencies {
    // Where the preparation stamp is read and written.
    std::shared_ptr<SettingsStore> defaults;
    // Reads the recordings handed to transcribe(), as 16 kHz mono samples.
    std::shared_ptr<const platform::MediaReader> mediaReader;
    // The pinned card of an engine identifier (the verified engine catalogue in the product).
    RequiredHook<std::optional<VerifiedEngine>(const QString& engineID)> catalogue{
        "ParakeetRecognizerEngine::Dependencies.catalogue"};
    // Whether the preset's files are in place; blocking file reads, never a digest.
    RequiredHook<bool(const Configuration& preset)> isInstalled{"ParakeetRecognizerEngine::Dependencies.isInstalled"};
    // Opens the recognisers.
    std::shared_ptr<SpeechRecognizerLoader> loader;
    // Where the application's own bundle lives (its models folder), and the bundle's pinned files.
    std::shared_ptr<const FileLocations> locations;
    RequiredHook<std::vector<ModelArtifactVerifier::BundleFile>()> bundleFiles{
        "ParakeetRecognizerEngine::Dependencies.bundleFiles"};
    // The run's verdicts on model files over the record of earlier runs: the bundle is hashed
    // once, not at every load or start, and again once a file of it changed.
    std::shared_ptr<VerifiedModelCatalog::VerificationCache> verifications;
    // The raw text, or an alternative's text that swaps uncertain words for vocabulary terms.
    RequiredHook<QString(const QString& rawTranscript, std::span<const TranscriptWord> words,
                         std::span<const TranscriptAlternative> alternatives, const QStringList& vocabulary)>
        selectAlternative{"ParakeetRecognizerEngine::Dependencies.selectAlternative"};
  };

  // The longest recording whose transcription may ask for alternatives: 30 s at 16 kHz.
  static constexpr std::size_t alternativesSampleLimit = 480'000;
  static constexpr int alternativesBeamSize = 4;
  static constexpr int alternativesCount = 4;

  ParakeetRecognizerEngine(Configuration configuration, Dependencies dependencies);
  ~ParakeetRecognizerEngine() override;
  ParakeetRecognizerEngine(const ParakeetRecognizerEngine&) = delete;
  ParakeetRecognizerEngine& operator=(const ParakeetRecognizerEngine&) = delete;

  const Configuration& configuration() const { return configuration_; }

  EngineDescriptor descriptor() const override;
  ModelLanguageCapability languageCapability() const override { return configuration_.languageCapability; }
  bool transformsSpokenLanguage() const override { return false; }
  bool detectsLanguageAutomatically() const override { return false; }
  // The preset's installed test, asked afresh on every call.
  bool isAvailable() const override;
  using SpeechEngine::isAvailable;

  bool isLoaded() const;
  // "<system version>|<pinned revision>".
  QString preparationStamp() const;
  // Whether the stored stamp is missing or differs from preparationStamp().
  bool needsFirstTimePreparation() const;

  // Loads (or waits for the load under way) and warms the recogniser up. The token is not
  // consulted: a load is shared, and only release() stops it.
  QFuture<Status<EngineFailure>> prepare(std::stop_token cancellation) override;
  QFuture<Outcome> transcribe(const QUrl& audioURL, const LanguageProfile& profile,
                              const std::optional<QString>& initialPrompt, std::stop_token cancellation) override;
  // Stops a load under way (its waiters end cancelled) and drops the recogniser.
  QFuture<void> release() override;

  struct State;

 private:
  QFuture<LoadOutcome> loadedRecognizer();
  Outcome transcribeLoaded(const Recognizer& recognizer, const QString& audioPath, const LanguageProfile& profile,
                           const std::optional<QString>& initialPrompt, const std::stop_token& cancellation) const;

  const Configuration configuration_;
  const Dependencies dependencies_;
  std::shared_ptr<State> state_;
  // The threads that load recordings and wait on the recogniser; declared last, so that the work
  // under way ends before the members above go.
  std::unique_ptr<QThreadPool> workers_;
};

}  // namespace pellumar
