/*
 * Turns 16 kHz mono samples or an audio file into a finished transcript with a Whisper model. The
 * path is the same for every transcription: put silence in front, take a lease on the model,
 * decode under a deadline, then join, clean and if needed transliterate the text. The model is
 * loaded by the first lease, and the check against the catalogue runs inside that load. The lease
 * is held to the end of the call, so an unload from another thread waits for it. Failures travel
 * as one variant type that description() can put into words.
 */
#include "pellumar/runtime/engine/whisper/WhisperTranscriber.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <limits>
#include <span>

#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/language/LocalTransliterator.h"
#include "pellumar/core/dictation/DictationPerformanceTrace.h"
#include "pellumar/core/dictation/NextDictationContext.h"
#include "pellumar/core/hardware/ProcessorTopology.h"
#include "pellumar/core/text/SpokenStructure.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/core/engine/WhisperDecoding.h"
#include "pellumar/platform/audio/MediaReader.h"
#include "pellumar/platform/hardware/LinuxHardwareInformation.h"
#include "pellumar/platform/language/SystemLanguageRecognizer.h"
#include "pellumar/runtime/engine/whisper/WhisperTranscriptText.h"

namespace pellumar {

namespace {

constexpr int kSampleRate = 16000;

std::vector<float> zeros(size_t count) { return std::vector<float>(count, 0.0f); }

// Marks a stage of the dictation being decoded on this thread, if there is one.
void mark(DictationPerformanceTrace::Stage stage) {
  if (const auto trace = DictationPerformanceContext::current()) {
    trace->mark(stage, DictationPerformanceTrace::uptimeNanoseconds());
  }
}

}  // namespace

QString description(const WhisperTranscriber::Failure& failure) {
  // The last branch hands whatever is left to ModelArtifactVerifier, so a new alternative in the
  // variant needs a branch of its own before it.
  return std::visit(
      [](const auto& value) -> QString {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, WhisperTranscriptionError>) {
          return description(value);
        } else if constexpr (std::is_same_v<T, CancellationError>) {
          return value.description();
        } else if constexpr (std::is_same_v<T, AudioSampleLoaderError>) {
          return value.description();
        } else {
          return ModelArtifactVerifier::description(value);
        }
      },
      failure);
}

WhisperTranscriber::WhisperTranscriber(PellumarConfiguration configuration, bool isReproducible)
    : WhisperTranscriber(std::move(configuration), isReproducible, Dependencies()) {}

// The host gets a verifier that captures `this` and runs at load time, not here, so it sees the
// defaults that the body fills in. cleaner_ is different: it is built before the body runs and has
// to choose its default recognizer in the initialiser list.
WhisperTranscriber::WhisperTranscriber(PellumarConfiguration configuration, bool isReproducible,
                                       Dependencies dependencies)
    : configuration_(std::move(configuration)),
      dependencies_(std::move(dependencies)),
      cleaner_(dependencies_.recognizer ? dependencies_.recognizer : platform::systemLanguageRecognizer()),
      usesBeamSearch_(WhisperDecoding::usesBeamSearch(configuration_.modelFileSizeBytes())),
      isReproducible_(isReproducible),
      host_(configuration_.modelPath, [this](const QString& path) -> std::optional<QString> {
        auto failure = checkModel(path);
        // The host carries a refusal as text alone. The typed failure is stored here for
        // loadFailure to return, and a passed check clears an older one. This lock is taken while
        // the host holds its own, so code that holds checkMutex_ must not call into the host.
        std::lock_guard guard(checkMutex_);
        lastCheckFailure_ = failure;
        if (!failure) return std::nullopt;
        return description(*failure);
      }) {
  // Each dependency that was left empty gets the real implementation, so the methods below can
  // call them without a null check.
  if (!dependencies_.catalogue) dependencies_.catalogue = VerifiedModelCatalog::modelWithFilename;
  if (!dependencies_.mediaReader) dependencies_.mediaReader = platform::systemMediaReader();
  if (!dependencies_.hardware) dependencies_.hardware = std::make_shared<platform::LinuxHardwareInformation>();
  if (!dependencies_.verifications) dependencies_.verifications = std::make_shared<VerifiedModelCatalog::VerificationCache>();
  if (!dependencies_.decodeDeadline) dependencies_.decodeDeadline = WhisperDecoding::decodeDeadline;
  WhisperNative::silenceLibraryLog();
}

QString WhisperTranscriber::modelID() const { return configuration_.modelID(); }
LanguageProfile WhisperTranscriber::languageProfile() const { return configuration_.languageProfile; }
ModelLanguageCapability WhisperTranscriber::languageCapability() const {
  return configuration_.modelLanguageCapability();
}
QString WhisperTranscriber::language() const {
  // A hinglish model is run with the language code "en", whatever the profile says;
  // decodeParameters applies the same rule to the profile of a single call, and the two have to
  // agree.
  return languageCapability() == ModelLanguageCapability::hinglish ? QStringLiteral("en")
                                                                   : configuration_.languageProfile.inputLanguageCode;
}
bool WhisperTranscriber::isLoaded() const { return host_.isLoaded(); }

// An empty result means that the file may be loaded. This runs inside the host's load, with the
// host's lock held, so hashing a large file keeps other users of the host waiting.
std::optional<WhisperTranscriber::Failure> WhisperTranscriber::checkModel(const QString& path) const {
  // Nothing reaches whisper.cpp that the catalogue has not pinned: a file it does not know, or one
  // whose size or digest differs, is refused with the catalogue's integrity error.
  const auto pinned = dependencies_.catalogue(QFileInfo(path).fileName());
  if (!pinned) return Failure{ModelArtifactVerifier::Failure{ModelArtifactVerifier::VerificationError::invalidArtifact}};
  // The digest is remembered per file identity (inode, size, modification time), so reloading an
  // unchanged file after a release costs one attribute read; a rewritten or cut file is hashed again.
  const auto verdict = VerifiedModelCatalog::verifyForListing(path, *pinned, *dependencies_.verifications);
  // A file that is not there (or cannot be examined) is a model that cannot be loaded.
  if (!verdict) return Failure{TranscriptionError::modelLoadFailed};
  // The check itself worked, but the file is not the one the catalogue describes.
  if (!*verdict) {
    return Failure{ModelArtifactVerifier::Failure{ModelArtifactVerifier::VerificationError::invalidArtifact}};
  }
  return std::nullopt;
}

// A refusal by the verifier gets back the typed failure that checkModel found. When the library
// refused the file, or no check failure is stored, the general load error is returned.
WhisperTranscriber::Failure WhisperTranscriber::loadFailure(const WhisperModelHost::LoadError& error) const {
  if (error.kind == WhisperModelHost::LoadFailure::refusedByVerifier) {
    std::lock_guard guard(checkMutex_);
    if (lastCheckFailure_) return *lastCheckFailure_;
  }
  return TranscriptionError::modelLoadFailed;
}

// Runs one decode over a second of silence (16000 zero samples), so that first-use costs are paid
// before a real dictation. beginWarmUp loads the model and returns false if this context was
// warmed up already or does not load. The outcome is discarded, since silence has no transcript to
// offer.
void WhisperTranscriber::warmUp() {
  if (!host_.beginWarmUp()) return;
  (void)transcribe(zeros(kSampleRate), std::nullopt, std::nullopt, {}, false);
}

void WhisperTranscriber::unload() { host_.unload(); }

// Builds the settings for one decode. The deadline is an absolute time that starts to run here, so
// this has to be called after the model is loaded and right before the decode; otherwise loading
// would use up the time allowed.
WhisperNative::DecodeParameters WhisperTranscriber::decodeParameters(
    size_t unpaddedSampleCount, const LanguageProfile& profile, const QString& sanitizedPrompt,
    std::stop_token cancellation) const {
  WhisperNative::DecodeParameters parameters;
  parameters.beamSearch = usesBeamSearch_;
  parameters.beamSize = WhisperDecoding::beamSize;
  if (isReproducible_) {
    // A fixed upper limit and no temperature retries keep reproducible runs alike: 16 processors
    // give 4 threads, 2 processors give 2.
    parameters.threads = std::min(dependencies_.hardware->activeProcessorCount(), 4);
    parameters.noFallback = true;
  } else {
    parameters.threads = ProcessorTopology::decodeThreadCount(*dependencies_.hardware);
  }
  // Both conditions are needed: the profile asks for English, and this model is one that
  // translates during the decode.
  parameters.translate = profile.outputMode == TranscriptionOutputMode::englishTranslation &&
                         EngineIdentifiers::translatesWhileDecoding(configuration_.modelID());
  // The lead-in silence is left out of the count, so the time allowed follows the speech: 480000
  // samples are 30 seconds.
  const double seconds = static_cast<double>(unpaddedSampleCount) / kSampleRate;
  parameters.deadline = WhisperNative::Clock::now() +
                        std::chrono::duration_cast<WhisperNative::Clock::duration>(
                            std::chrono::duration<double>(dependencies_.decodeDeadline(seconds)));
  parameters.cancellation = std::move(cancellation);
  parameters.language = (languageCapability() == ModelLanguageCapability::hinglish ? QStringLiteral("en")
                                                                                     : profile.inputLanguageCode)
                            .toUtf8();
  parameters.initialPrompt = sanitizedPrompt.toUtf8();
  return parameters;
}

// This overload leaves the caller's samples untouched, so the padded buffer is a copy; the
// overload below takes an rvalue and passes it on for reuse.
Expected<TranscriptionResult, WhisperTranscriber::Failure> WhisperTranscriber::transcribe(
    const std::vector<float>& samples, const std::optional<LanguageProfile>& languageProfile,
    const std::optional<QString>& initialPrompt, std::stop_token cancellation, bool wholeRecording) {
  return transcribeSamples(samples, languageProfile, initialPrompt, std::move(cancellation), wholeRecording);
}

Expected<TranscriptionResult, WhisperTranscriber::Failure> WhisperTranscriber::transcribe(
    std::vector<float>&& samples, const std::optional<LanguageProfile>& languageProfile,
    const std::optional<QString>& initialPrompt, std::stop_token cancellation, bool wholeRecording) {
  return transcribeSamples(std::move(samples), languageProfile, initialPrompt, std::move(cancellation), wholeRecording);
}

// Samples is a forwarding type: it keeps the difference between a borrowed and a given-up vector
// as far as withLeadInSilence, so both overloads share one body.
template <typename Samples>
Expected<TranscriptionResult, WhisperTranscriber::Failure> WhisperTranscriber::transcribeSamples(
    Samples&& samples, const std::optional<LanguageProfile>& languageProfile,
    const std::optional<QString>& initialPrompt, std::stop_token cancellation, bool wholeRecording) {
  // The length of the silence depends on the model file and on whether this is a whole recording.
  // The same value is needed again below to move the segment times back.
  const double leadIn =
      WhisperDecoding::leadInSilenceSecondsForModel(QFileInfo(configuration_.modelPath).fileName(),
                                                    wholeRecording);
  if (samples.empty()) return unexpected(Failure{TranscriptionError::invalidAudio});
  const LanguageProfile profile = languageProfile.value_or(configuration_.languageProfile);
  const QString prompt = NextDictationContext::sanitized(initialPrompt.value_or(QString()));
  QElapsedTimer started;
  // Started before the model is acquired, so the processing time in the result includes a load
  // that this call had to wait for.
  started.start();
  // Has to be read before the next step, which may move the samples away.
  const size_t sampleCount = samples.size();
  // With 8000 samples of silence and 16000 recorded ones, `padded` holds 24000 and the view below
  // starts at 8000.
  const std::vector<float> padded = WhisperDecoding::withLeadInSilence(std::forward<Samples>(samples), leadIn, kSampleRate);
  // The recording itself, behind the lead-in (which a bad rate may have left out).
  const std::span<const float> unpadded = std::span<const float>(padded).subspan(padded.size() - sampleCount);
  // The limit applies to the padded length, since that is what the library receives. 2147483647
  // samples at 16 kHz are a little over 37 hours.
  if (padded.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    return unexpected(Failure{TranscriptionError::audioTooLong});
  }

  WhisperModelHost::LoadError loadError{};
  // The lease keeps the context alive until the function returns; the decode and the pass counter
  // both depend on it.
  auto lease = host_.acquire(&loadError);
  if (!lease) return unexpected(loadFailure(loadError));

  mark(DictationPerformanceTrace::Stage::modelReady);

  // Only a whole recording is the dictation's decode; a preview of part of it is not.
  const auto parameters = decodeParameters(sampleCount, profile, prompt, cancellation);
  if (wholeRecording) mark(DictationPerformanceTrace::Stage::decodeStarted);
  // The counter belongs to the context and goes away with it on unload. Adding just the difference
  // keeps a total across reloads: 3 passes before and 5 after add 2.
  const long long passesBefore = lease->context().encoderPasses();
  auto decoded = WhisperNative::decode(lease->context(), padded, parameters);
  if (wholeRecording) mark(DictationPerformanceTrace::Stage::decodeFinished);
  // Done before the error check, so the passes of a cancelled or timed-out decode are counted as
  // well.
  encoderPasses_.fetch_add(lease->context().encoderPasses() - passesBefore, std::memory_order_relaxed);
  if (!decoded) {
    switch (decoded.error()) {
      case WhisperNative::DecodeFailure::cancelled:
        return unexpected(Failure{CancellationError{}});
      case WhisperNative::DecodeFailure::timedOut:
        // Processors the rest of the machine held are not the model's fault.
        return unexpected(Failure{ProcessorTopology::isMachineBusy(*dependencies_.hardware)
                                      ? TranscriptionError::timedOutOnBusyMachine
                                      : TranscriptionError::timedOut});
      case WhisperNative::DecodeFailure::failed:
        return unexpected(Failure{TranscriptionError::runtimeFailed});
    }
  }

  QString raw;
  std::vector<TranscriptSegment> segments;
  // `raw` keeps the text as the model gave it, while the segments carry times with the lead-in
  // taken into account, so they refer to the recording and not to the padded buffer.
  for (const auto& segment : *decoded) {
    raw += segment.text;
    segments.push_back(TranscriptSegment{segment.text,
                                         WhisperTranscriptText::secondsFromLibraryTime(segment.t0, leadIn),
                                         WhisperTranscriptText::secondsFromLibraryTime(segment.t1, leadIn)});
  }
  // The silences are measured on the recording without the lead-in, on the same time scale as the
  // segments; measured on `padded` they would be shifted against them.
  const QString joined =
      segments.empty() ? raw
                       : SpokenStructure::text(segments, SpokenStructure::silences(unpadded, kSampleRate, 1024));
  const auto cleaned = WhisperTranscriptText::cleanParagraphs(joined, profile.inputLanguageCode, cleaner_);
  QString text = cleaned.text;
  // Transliteration comes after the cleaning, which works on the text in the profile's input
  // language. A hinglish model is left out of this step.
  if (profile.outputMode == TranscriptionOutputMode::latinScript &&
      languageCapability() != ModelLanguageCapability::hinglish) {
    text = LocalTransliterator::latinScript(text);
  }
  text = profile.removingDevanagari(text);
  // Checked at the very end, because cleaning or the removal of Devanagari can empty a text that
  // the model did produce.
  if (text.isEmpty()) return unexpected(Failure{TranscriptionError::noSpeech});

  const long long wordsCut = cleaned.wordsCut;
  // The result carries both the trimmed model output and the cleaned text. The elapsed nanoseconds
  // become seconds: 1500000000 gives 1.5.
  return TranscriptionResult(raw.trimmed(), text, 0, false, configuration_.modelID(),
                             static_cast<double>(started.nsecsElapsed()) / 1e9, std::move(segments),
                             static_cast<int>(wordsCut), {}, {}, false, false, SubtitleTimingSource::word);
}

// Shorthand without cancellation, treated as part of a recording and not as a whole one.
Expected<TranscriptionResult, WhisperTranscriber::Failure> WhisperTranscriber::transcribe(
    const std::vector<float>& samples, const std::optional<LanguageProfile>& languageProfile,
    const std::optional<QString>& initialPrompt) {
  return transcribe(samples, languageProfile, initialPrompt, {}, false);
}

// A file counts as a whole recording, which affects the lead-in and the performance marks. The
// time spent reading it is not part of the processing time in the result.
Expected<TranscriptionResult, WhisperTranscriber::Failure> WhisperTranscriber::transcribe(
    const QString& audioPath, const std::optional<LanguageProfile>& languageProfile,
    const std::optional<QString>& initialPrompt) {
  auto samples = loadSamples(audioPath);
  if (!samples) return unexpected(samples.error());
  return transcribe(std::move(samples).value(), languageProfile, initialPrompt, {}, true);
}

// Loads the model like a transcription does, but uses the general lead-in instead of the one for
// this model, and has neither a deadline nor a cancellation token.
Expected<WhisperTranscriber::DetectedLanguage, WhisperTranscriber::Failure> WhisperTranscriber::detectedLanguage(
    const std::vector<float>& samples) {
  if (samples.empty()) return unexpected(Failure{TranscriptionError::invalidAudio});
  WhisperModelHost::LoadError loadError{};
  auto lease = host_.acquire(&loadError);
  if (!lease) return unexpected(loadFailure(loadError));
  const auto padded = WhisperDecoding::withLeadInSilence(samples, WhisperDecoding::leadInSilenceSeconds, kSampleRate);
  const auto detected = WhisperNative::detectLanguage(lease->context(), padded,
                                                      ProcessorTopology::decodeThreadCount(*dependencies_.hardware));
  if (!detected) return unexpected(Failure{TranscriptionError::runtimeFailed});
  return DetectedLanguage{detected->code, detected->probability};
}

// Reads the file and checks that it already has the format the model needs. A file that opens but
// has no audio track is reported as invalid audio, not as a loader error.
Expected<std::vector<float>, WhisperTranscriber::Failure> WhisperTranscriber::loadSamples(const QString& audioPath) const {
  auto decoded = dependencies_.mediaReader->readAudio(audioPath, {});
  if (!decoded) {
    const auto& error = decoded.error();
    switch (error.kind) {
      case platform::MediaReaderError::Kind::cannotOpen:
        return unexpected(Failure{AudioSampleLoaderError::cannotOpen(QUrl::fromLocalFile(audioPath).toString())});
      case platform::MediaReaderError::Kind::noAudio:
        return unexpected(Failure{TranscriptionError::invalidAudio});
      case platform::MediaReaderError::Kind::decodeFailed:
        // An empty detail becomes no detail at all, so the error does not carry a blank
        // explanation.
        return unexpected(Failure{AudioSampleLoaderError::conversionFailed(
            error.detail.isEmpty() ? std::nullopt : std::optional<QString>(error.detail))});
    }
  }
  // The test is on the format of the source file, so a 44.1 kHz or stereo recording is rejected
  // here instead of being converted.
  if (decoded->sourceSampleRate != kSampleRate || decoded->sourceChannels != 1 || decoded->samples.empty()) {
    return unexpected(Failure{TranscriptionError::invalidAudio});
  }
  // Refuses a recording that is too long before any model work; transcribeSamples checks again,
  // because the lead-in makes the buffer longer.
  if (decoded->frameCount() > std::numeric_limits<int32_t>::max()) {
    return unexpected(Failure{TranscriptionError::audioTooLong});
  }
  return std::move(decoded->samples);
}

}  // namespace pellumar
