#pragma once

#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <variant>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/concurrency/CancellationError.h"
#include "pellumar/core/language/LanguageProfile.h"
#include "pellumar/core/catalog/ModelArtifactVerifier.h"
#include "pellumar/core/identity/PellumarConfiguration.h"
#include "pellumar/core/text/TranscriptCleaner.h"
#include "pellumar/core/engine/TranscriptionResult.h"
#include "pellumar/core/hardware/HardwareInformation.h"
#include "pellumar/core/text/TranscriptCleaner.h"
#include "pellumar/core/catalog/VerifiedModel.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/runtime/audio/AudioSampleLoader.h"
#include "pellumar/runtime/engine/whisper/WhisperModelHost.h"
#include "pellumar/core/engine/WhisperTranscriptionError.h"

namespace pellumar {

namespace platform {
class MediaReader;
}
class LanguageRecognizer;

// The blocking core of the Whisper engine: one whisper.cpp context for the configured model file,
// decodes of 16 kHz mono samples under a deadline and the caller's stop token, and the
// library's timed segments turned into a transcription result. Every operation blocks the calling
// thread; the engine calls them on its own serial queue.
class WhisperTranscriber {
 public:
  using TranscriptionError = WhisperTranscriptionError;

  // The encoder hears a decode's audio, lead-in included, in passes of this many seconds; each
  // pass costs the same however little of it is filled.
  static constexpr double encoderPassSeconds = 30;

  // Every way a decode can fail: the transcriber's own errors, the caller's cancellation, a
  // recording that could not be read, or a model file that failed its integrity check.
  using Failure = std::variant<TranscriptionError, CancellationError, AudioSampleLoaderError,
                               ModelArtifactVerifier::Failure>;

  // Where the pinned size and digest of a model file come from; the verified catalogue by default.
  using ModelLookup = std::function<std::optional<VerifiedModel>(const QString& filename)>;

  struct Dependencies {
    ModelLookup catalogue;  // default: VerifiedModelCatalog::modelWithFilename over every catalogue model
    std::shared_ptr<const LanguageRecognizer> recognizer;  // default: the system recogniser
    std::shared_ptr<const platform::MediaReader> mediaReader;  // default: the system reader
    // Remembered digest verdicts; default: one of the transcriber's own. Hand the same cache to
    // several transcribers so that they hash an unchanged file once between them.
    std::shared_ptr<VerifiedModelCatalog::VerificationCache> verifications;
    // The processors that size the decode; default: the running machine.
    std::shared_ptr<const HardwareInformation> hardware;
    // How long a decode of so many seconds of audio may run before it is given up, in seconds;
    // default: WhisperDecoding::decodeDeadline. A test on a shared machine, whose decodes wait for
    // processors the others hold, allows more than a user's desktop needs.
    std::function<double(double audioSeconds)> decodeDeadline = {};
  };

  WhisperTranscriber(PellumarConfiguration configuration, bool isReproducible);
  WhisperTranscriber(PellumarConfiguration configuration, bool isReproducible, Dependencies dependencies);

  QString modelID() const;
  LanguageProfile languageProfile() const;
  ModelLanguageCapability languageCapability() const;
  QString language() const;
  bool isLoaded() const;
  bool usesBeamSearch() const { return usesBeamSearch_; }

  void warmUp();
  void unload();

  Expected<TranscriptionResult, Failure> transcribe(const std::vector<float>& samples,
                                                    const std::optional<LanguageProfile>& languageProfile,
                                                    const std::optional<QString>& initialPrompt,
                                                    std::stop_token cancellation,
                                                    bool wholeRecording);
  // The same decode of samples handed over: the lead-in goes in front of them in their own
  // buffer, so that the recording is not held twice while it decodes.
  Expected<TranscriptionResult, Failure> transcribe(std::vector<float>&& samples,
                                                    const std::optional<LanguageProfile>& languageProfile,
                                                    const std::optional<QString>& initialPrompt,
                                                    std::stop_token cancellation,
                                                    bool wholeRecording);
  Expected<TranscriptionResult, Failure> transcribe(const std::vector<float>& samples,
                                                    const std::optional<LanguageProfile>& languageProfile,
                                                    const std::optional<QString>& initialPrompt);
  Expected<TranscriptionResult, Failure> transcribe(const QString& audioPath,
                                                    const std::optional<LanguageProfile>& languageProfile,
                                                    const std::optional<QString>& initialPrompt);

  struct DetectedLanguage {
    QString code;
    float probability = 0.0f;
  };
  Expected<DetectedLanguage, Failure> detectedLanguage(const std::vector<float>& samples);

  // A recorded file's samples: it must already be 16 kHz mono; nothing is resampled here.
  Expected<std::vector<float>, Failure> loadSamples(const QString& audioPath) const;

  // The parameters of one decode, as sent to the library (exposed so that tests can check them).
  WhisperNative::DecodeParameters decodeParameters(size_t unpaddedSampleCount, const LanguageProfile& profile,
                                                   const QString& sanitizedPrompt,
                                                   std::stop_token cancellation) const;

  // How often whisper.cpp was asked to open the model file.
  int libraryLoadAttempts() const { return host_.libraryLoadAttempts(); }
  // The encoder passes every decode so far has taken, across reloads of the model.
  long long encoderPasses() const { return encoderPasses_.load(std::memory_order_relaxed); }

 private:
  template <typename Samples>
  Expected<TranscriptionResult, Failure> transcribeSamples(Samples&& samples,
                                                           const std::optional<LanguageProfile>& languageProfile,
                                                           const std::optional<QString>& initialPrompt,
                                                           std::stop_token cancellation, bool wholeRecording);
  std::optional<Failure> checkModel(const QString& path) const;
  Failure loadFailure(const WhisperModelHost::LoadError& error) const;

  PellumarConfiguration configuration_;
  Dependencies dependencies_;
  TranscriptCleaner cleaner_;
  bool usesBeamSearch_;
  bool isReproducible_;
  mutable std::mutex checkMutex_;
  mutable std::optional<Failure> lastCheckFailure_;
  std::atomic<long long> encoderPasses_ = 0;
  WhisperModelHost host_;
};

QString description(const WhisperTranscriber::Failure& failure);

}  // namespace pellumar
