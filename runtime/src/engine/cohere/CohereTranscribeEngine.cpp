/*
 * Transcribes an audio file with an encoder session run once and a decoder session run once per
 * generated token. transcribe refuses bad requests on the calling thread and posts the rest to one
 * serial queue, where transcribeOnQueue loads the model if needed, reads and scales the samples,
 * and decodes greedily. The sessions and the tokenizer are used on that queue, which is why they
 * need no lock; loaded_ is atomic. When the runner behind the sessions stops, they are dropped and
 * the next job loads them again.
 */
#include "pellumar/runtime/engine/cohere/CohereTranscribeEngine.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cmath>

#include "pellumar/core/catalog/VerifiedEngineCatalog.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/core/concurrency/QueueAssertion.h"
#include "pellumar/core/engine/EngineError.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/text/TranscriptRepetition.h"
#include "pellumar/runtime/audio/AudioSampleLoader.h"
#include "engine/jobs/EnginePromises.h"

namespace pellumar {

namespace CohereJobs {

using EnginePromises::finish;
using EnginePromises::startedPromise;

EngineFailure failure(const CohereError& error) { return EngineFailure::engineSpecific(error.description()); }
EngineFailure failure(const CohereError::Kind kind) { return failure(CohereError{kind}); }

// The id of a token text, or the model's own id for it when the list lacks the text.
std::int64_t idOf(const CohereTokenizer& tokenizer, const QString& text, std::int64_t fallback) {
  return tokenizer.tokenToID.value(text, fallback);
}

// Ties go to the lowest index, since only a strictly greater score replaces the best: {0.1, 0.7,
// 0.7} gives 1. An empty span gives 0, so the caller must rule that out first.
std::int64_t bestIndex(std::span<const float> scores) {
  std::int64_t best = 0;
  for (std::size_t i = 1; i < scores.size(); ++i) {
    if (scores[i] > scores[static_cast<std::size_t>(best)]) best = static_cast<std::int64_t>(i);
  }
  return best;
}

}  // namespace CohereJobs

const QString CohereTranscribeEngine::engineID = EngineIdentifiers::cohereTranscribe;
const QString CohereTranscribeEngine::queueLabel = QStringLiteral("com.pellumar.app.cohere");
// The unsupportedLanguage message states the number of these codes, so the two must change
// together.
const QStringList CohereTranscribeEngine::supportedLanguageCodes{"en", "de", "fr", "it", "es", "pt", "nl",
                                                                  "pl", "el", "ar", "ja", "zh", "vi", "ko"};

QString CohereError::description() const {
  switch (kind) {
    case Kind::modelNotAvailable:
      return QStringLiteral("Cohere Transcribe model files are not installed.");
    case Kind::encoderOutputMissing:
      return QStringLiteral("Cohere encoder did not produce cross-attention keys.");
    case Kind::decoderOutputMissing:
      return QStringLiteral("Cohere decoder did not produce logits or updated caches.");
    case Kind::unsupportedLanguage:
      return QStringLiteral("Cohere Transcribe cannot transcribe this language. Choose one of its 14 languages.");
  }
  return {};
}

namespace {

// Without the run's verdicts an engine keeps its own, for as long as it lives.
CohereTranscribeEngine::Dependencies withVerifications(CohereTranscribeEngine::Dependencies dependencies) {
  if (!dependencies.verifications) dependencies.verifications = std::make_shared<VerifiedModelCatalog::VerificationCache>();
  return dependencies;
}

}  // namespace

CohereTranscribeEngine::CohereTranscribeEngine(QString modelsDirectory, Dependencies dependencies)
    : modelsDirectory_(std::move(modelsDirectory)),
      dependencies_(withVerifications(std::move(dependencies))),
      queue_(std::make_unique<SerialDispatchQueue>(queueLabel)) {
  // The media reader and the runtime must both be set: the destructor and the jobs use the runtime
  // without testing it.
  Q_ASSERT(dependencies_.onnx && dependencies_.mediaReader);
}

CohereTranscribeEngine::~CohereTranscribeEngine() {
  // A job waiting on a runner that does not answer would hold this thread (the main thread, when
  // the engine list is rebuilt) until its deadline: the runner is ended first, so the jobs still
  // queued fail at once and the wait below is short.
  dependencies_.onnx->shutDown();
  // The queue is serial, so this empty job runs after those already posted. They hold a bare
  // `this`, and the members must outlive them.
  queue_->runAndWait([] {});
}

// An engine the catalog does not know gives an empty descriptor rather than a failure.
EngineDescriptor CohereTranscribeEngine::descriptor() const {
  const auto entry = VerifiedEngineCatalog::engine(engineID);
  return entry ? entry->descriptor : EngineDescriptor{};
}

// Compares presence and exact size only, which is cheap enough to do for each request. The
// contents are checked against their pins in loadOnQueue.
bool CohereTranscribeEngine::isAvailable() const {
  for (const auto& file : dependencies_.pinnedFiles()) {
    const QFileInfo info(QDir(modelsDirectory_).filePath(file.name));
    if (!info.isFile() || info.size() != file.sizeBytes) return false;
  }
  return true;
}

// Takes the smaller of what the audio's length allows and what the decoder's context has left
// after the prompt. Zero seconds of audio still allows 32 tokens. The result is at least 1, which
// greedyDecode relies on: its loop compares a count starting at 1 with this budget for equality.
// The limits are applied as doubles, so a very long recording is cut down before the conversion to
// int.
int CohereTranscribeEngine::maxNewTokens(int promptTokenCount, double audioSeconds) {
  const double byAudio = std::ceil(audioSeconds * tokensPerAudioSecond) + 32.0;
  const double byContext = maxDecoderContextTokens - promptTokenCount;
  return static_cast<int>(std::max(1.0, std::min(byAudio, byContext)));
}

// True when the newest tokens are one block repeated back to back. Blocks of 1 to 16 tokens are
// tried, each compared with the blocks just before it. For 5 6 5 6 5 6 5 6, period 2 takes {5, 6}
// as the last block and finds the same at offsets 4, 2 and 0, so it is a loop.
bool CohereTranscribeEngine::isLooping(std::span<const std::int64_t> generated) {
  // 64 tokens are enough for the longest case tested, 16 tokens repeated 4 times.
  const auto tail = generated.last(std::min<std::size_t>(generated.size(), 64));
  const std::size_t length = tail.size();
  for (std::size_t period = 1; period <= 16; ++period) {
    // A single token must come 8 times in a row, longer blocks 4 times, so a short natural repeat
    // does not end the decoding.
    const std::size_t repeats = period == 1 ? 8 : 4;
    // Too few tokens for this period; without this check the offset below would wrap around, being
    // unsigned.
    if (length < period * repeats) continue;
    const auto last = tail.last(period);
    bool repeating = true;
    for (std::size_t block = 2; block <= repeats && repeating; ++block) {
      const auto earlier = tail.subspan(length - block * period, period);
      repeating = std::equal(earlier.begin(), earlier.end(), last.begin());
    }
    if (repeating) return true;
  }
  return false;
}

// Builds the nine ids the decoder is fed first, in this fixed order, with the language id in two
// neighbouring places. The code "de" is looked up as "<|de|>"; a vocabulary without it falls back
// to English. The numbers are used only where the vocabulary lacks the text.
std::vector<std::int64_t> CohereTranscribeEngine::prompt(const CohereTokenizer& tokenizer, const QString& languageCode) {
  using CohereJobs::idOf;
  const QString english = QStringLiteral("<|en|>");
  const QString wanted = QStringLiteral("<|") + languageCode + QStringLiteral("|>");
  const std::int64_t language = tokenizer.tokenToID.contains(wanted) ? tokenizer.tokenToID.value(wanted)
                                                                     : idOf(tokenizer, english, 25);
  return {idOf(tokenizer, "<|startofcontext|>", 7), idOf(tokenizer, "<|startoftranscript|>", 4),
          idOf(tokenizer, "<|emo:undefined|>", 16),  language,
          language,                                 idOf(tokenizer, "<|pnc|>", 5),
          idOf(tokenizer, "<|noitn|>", 9),          idOf(tokenizer, "<|notimestamp|>", 11),
          idOf(tokenizer, "<|nodiarize|>", 13)};
}

// Turns a runtime error into an engine failure and, if the runner has stopped, forgets the
// sessions that lived in it. Other errors keep the sessions for the next job. It changes
// sessions_, so it must be called on the queue.
EngineFailure CohereTranscribeEngine::dropIfStopped(const platform::OnnxError& error) {
  if (error.kind == platform::OnnxError::Kind::runnerStopped) {
    sessions_.reset();
    loaded_.store(false, std::memory_order_release);
  }
  return EngineFailure::engineSpecific(error.description());
}

Expected<CohereTranscribeEngine::Loaded, EngineFailure> CohereTranscribeEngine::loadOnQueue() {
  PELLUMAR_ASSERT_ON_QUEUE(*queue_);
  // After release the tokenizer is still there but the sessions are not, so both are tested, and a
  // reload goes through the checks again. Callers get their own copy of the session handles, which
  // stays valid if sessions_ is reset during their run.
  if (sessions_ && tokenizer_) return *sessions_;
  // Comes before the sessions are created, so the runtime is not handed a model that failed its
  // check.
  const auto verified = ModelArtifactVerifier::verifyBundle(modelsDirectory_, dependencies_.pinnedFiles(), *dependencies_.verifications);
  if (!verified) return unexpected(EngineFailure::engineSpecific(ModelArtifactVerifier::description(verified.error())));
  const QDir folder(modelsDirectory_);
  auto encoder = dependencies_.onnx->createSession(folder.filePath(VerifiedEngineCatalog::cohereEncoderFilename));
  if (!encoder) return unexpected(dropIfStopped(encoder.error()));
  auto decoder = dependencies_.onnx->createSession(folder.filePath(VerifiedEngineCatalog::cohereDecoderFilename));
  if (!decoder) return unexpected(dropIfStopped(decoder.error()));
  // The token list is parsed from the very bytes held against its pin, read once: a list put in
  // its place after the bundle's check above is refused, never read unchecked.
  auto tokenBytes = ModelArtifactVerifier::readBundleFile(modelsDirectory_, dependencies_.pinnedFiles(),
                                                          VerifiedEngineCatalog::cohereTokenizerFilename,
                                                          *dependencies_.verifications);
  if (!tokenBytes) return unexpected(EngineFailure::engineSpecific(ModelArtifactVerifier::description(tokenBytes.error())));
  auto tokenizer = CohereTokenizer::decodeFile(*tokenBytes, folder.filePath(VerifiedEngineCatalog::cohereTokenizerFilename));
  if (!tokenizer) {
    // The two error types carry their text differently: one in a message field, the other through
    // description().
    return unexpected(std::visit([](const auto& error) {
      if constexpr (std::is_same_v<std::decay_t<decltype(error)>, FileSystemError>) {
        return EngineFailure::engineSpecific(error.message);
      } else {
        return EngineFailure::engineSpecific(error.description());
      }
    }, tokenizer.error()));
  }
  // Members are set only once every step has succeeded, so a load that fails halfway leaves no
  // encoder without its decoder.
  tokenizer_ = std::move(tokenizer).value();
  sessions_ = Loaded{std::move(encoder).value(), std::move(decoder).value()};
  loaded_.store(true, std::memory_order_release);
  return *sessions_;
}

// The stop token is ignored: a load once posted runs to its end, and its failure arrives through
// the future.
QFuture<Status<EngineFailure>> CohereTranscribeEngine::prepare(std::stop_token) {
  using namespace CohereJobs;
  auto promise = startedPromise<Status<EngineFailure>>();
  queue_->post([this, promise] {
    auto loaded = loadOnQueue();
    finish(*promise, loaded ? Status<EngineFailure>(Done{}) : Status<EngineFailure>(unexpected(loaded.error())));
  });
  return promise->future();
}

// Waits its turn behind the jobs already posted, so it does not take the sessions from a running
// transcription. The tokenizer stays in memory.
QFuture<void> CohereTranscribeEngine::release() {
  auto promise = CohereJobs::startedPromise<void>();
  queue_->post([this, promise] {
    sessions_.reset();
    loaded_.store(false, std::memory_order_release);
    promise->finish();
  });
  return promise->future();
}

// Each refusal returns a future that is already finished, and nothing is queued for it. Missing
// files are reported ahead of an unsupported language, and that ahead of a cancellation.
QFuture<CohereTranscribeEngine::Outcome> CohereTranscribeEngine::transcribe(const QUrl& audioURL,
                                                                            const LanguageProfile& profile,
                                                                            const std::optional<QString>&,
                                                                            std::stop_token cancellation) {
  using namespace CohereJobs;
  auto promise = startedPromise<Outcome>();
  if (!isAvailable()) {
    finish(*promise, Outcome(unexpected(failure(CohereError::Kind::modelNotAvailable))));
    return promise->future();
  }
  // The language goes into the prompt; the model detects none, so a code outside its list is refused.
  if (!supportedLanguageCodes.contains(profile.inputLanguageCode)) {
    finish(*promise, Outcome(unexpected(failure(CohereError::Kind::unsupportedLanguage))));
    return promise->future();
  }
  if (cancellation.stop_requested()) {
    finish(*promise, Outcome(unexpected(EngineFailure::cancelled())));
    return promise->future();
  }
  // The path, the code and the stop token are captured by value, because the job runs after this
  // call and its arguments are gone.
  queue_->post([this, promise, path = audioURL.toLocalFile(), code = profile.inputLanguageCode, cancellation] {
    finish(*promise, transcribeOnQueue(path, code, cancellation));
  });
  return promise->future();
}

CohereTranscribeEngine::Outcome CohereTranscribeEngine::transcribeOnQueue(const QString& path,
                                                                          const QString& languageCode,
                                                                          const std::stop_token& stop) {
  // A caller that gave up while the job waited its turn costs no load and no encoding.
  if (stop.stop_requested()) return unexpected(EngineFailure::cancelled());
  auto loaded = loadOnQueue();
  if (!loaded) return unexpected(loaded.error());
  QElapsedTimer clock;
  // Started after the load, so the reported time covers reading, encoding and decoding but not a
  // first load.
  clock.start();
  auto samples = AudioSampleLoader::load16kHzMonoFloatSamples(path, dependencies_.mediaReader);
  if (!samples) return unexpected(EngineFailure::engineSpecific(samples.error().description()));
  // Reading a long file takes time, so a stop is heard once more before the encoder's single long
  // run.
  if (stop.stop_requested()) return unexpected(EngineFailure::cancelled());
  auto decoded =
      greedyDecode(CohereMelSpectrogram::normalize(std::move(samples).value()), languageCode, *loaded, stop);
  if (!decoded) return unexpected(decoded.error());
  // The result carries both the decoded text and this collapsed form. A decode ended by isLooping
  // still holds its repeats, and this is where they are dealt with.
  const QString collapsed = TranscriptRepetition::collapsingRunawayReporting(decoded->text).text;
  return TranscriptionResult(decoded->text, collapsed, 0, decoded->truncated, engineID,
                             static_cast<double>(clock.nsecsElapsed()) / 1e9, {}, 0, {}, {}, false, false,
                             SubtitleTimingSource::word);
}

// Encodes the audio once, then asks the decoder for one token at a time and keeps the best scored.
// It ends at the end token, at a loop or when the budget is spent; only the last marks the text as
// truncated. The tokenizer must be loaded already.
Expected<CohereTranscribeEngine::Decoded, EngineFailure> CohereTranscribeEngine::greedyDecode(
    const std::vector<float>& samples, const QString& languageCode, const Loaded& loaded, const std::stop_token& stop) {
  using namespace CohereJobs;
  auto& onnx = *dependencies_.onnx;
  auto audio = onnx.createTensor({1, static_cast<std::int64_t>(samples.size())}, std::span<const float>(samples));
  if (!audio) return unexpected(dropIfStopped(audio.error()));
  auto encoded = loaded.encoder->run({{"audio", *audio}}, {"n_layer_cross_k", "n_layer_cross_v"});
  if (!encoded) return unexpected(dropIfStopped(encoded.error()));
  // Both outputs are looked up by name below, so a missing one has to become a failure first.
  if (!encoded->count("n_layer_cross_k") || !encoded->count("n_layer_cross_v")) {
    return unexpected(failure(CohereError::Kind::encoderOutputMissing));
  }
  const auto crossK = encoded->at("n_layer_cross_k");
  const auto crossV = encoded->at("n_layer_cross_v");

  const CohereTokenizer& tokenizer = *tokenizer_;
  std::vector<std::int64_t> tokens = prompt(tokenizer, languageCode);
  const std::size_t promptLength = tokens.size();
  // The self-attention caches start as zeros in their full shape, and each step's outputs replace
  // them as the next step's inputs.
  auto selfK = onnx.createZeroTensor(cacheShape());
  if (!selfK) return unexpected(dropIfStopped(selfK.error()));
  auto selfV = onnx.createZeroTensor(cacheShape());
  if (!selfV) return unexpected(dropIfStopped(selfV.error()));
  platform::OnnxValuePtr k = *selfK, v = *selfV;
  const std::int64_t endToken = idOf(tokenizer, "<|endoftext|>", 3);
  // At 16000 samples a second, 160000 samples count as 10 seconds.
  const int budget = maxNewTokens(static_cast<int>(promptLength), static_cast<double>(samples.size()) / 16000.0);

  for (int step = 0;; ++step) {
    // Each step is one short run: a stop is heard between two of them.
    if (stop.stop_requested()) return unexpected(EngineFailure::cancelled());
    // The first step feeds the whole prompt, later ones just the newest token, since the caches
    // hold what came before. With nine prompt tokens, step 0 feeds nine at offset 0; step 1 has
    // ten tokens and feeds the last at offset 9.
    const std::vector<std::int64_t> input = step == 0 ? tokens : std::vector<std::int64_t>{tokens.back()};
    const std::int64_t offset = step == 0 ? 0 : static_cast<std::int64_t>(tokens.size()) - 1;
    auto ids = onnx.createTensor({1, static_cast<std::int64_t>(input.size())}, std::span<const std::int64_t>(input));
    if (!ids) return unexpected(dropIfStopped(ids.error()));
    const std::int64_t at[] = {offset};
    // The empty shape makes this a scalar: one value with no dimensions.
    auto position = onnx.createTensor({}, std::span<const std::int64_t>(at));
    if (!position) return unexpected(dropIfStopped(position.error()));
    auto outputs = loaded.decoder->run({{"tokens", *ids},
                                        {"in_n_layer_self_k_cache", k},
                                        {"in_n_layer_self_v_cache", v},
                                        {"n_layer_cross_k", crossK},
                                        {"n_layer_cross_v", crossV},
                                        {"offset", *position}},
                                       {"logits", "out_n_layer_self_k_cache", "out_n_layer_self_v_cache"});
    if (!outputs) return unexpected(dropIfStopped(outputs.error()));
    if (outputs->size() != 3) return unexpected(failure(CohereError::Kind::decoderOutputMissing));
    k = outputs->at("out_n_layer_self_k_cache");
    v = outputs->at("out_n_layer_self_v_cache");
    // Only the scores cross back; the caches stay in the runtime for the next step.
    auto logits = onnx.read(*outputs->at("logits"));
    if (!logits) return unexpected(dropIfStopped(logits.error()));
    const std::size_t rows = input.size();
    // One row of scores per fed token, each at least one wide: anything else read nothing sound.
    if (logits->floats.empty() || logits->floats.size() % rows != 0) {
      return unexpected(failure(CohereError::Kind::decoderOutputMissing));
    }
    const std::size_t width = logits->floats.size() / rows;
    // Only the row for the newest token predicts the next one. At step 0 with nine rows it starts
    // at 8 * width; later there is one row and it starts at 0.
    const auto last = std::span<const float>(logits->floats).subspan((rows - 1) * width, width);
    const std::int64_t next = bestIndex(last);
    // The end token is not added to the list. The prompt is still in it, but its "<|" texts are
    // skipped by decode.
    if (next == endToken) return Decoded{tokenizer.decode(tokens, true), false};
    tokens.push_back(next);
    // The prompt is left out, so only generated tokens can count as a loop.
    if (isLooping(std::span<const std::int64_t>(tokens).subspan(promptLength))) {
      return Decoded{tokenizer.decode(tokens, true), false};
    }
    // step counts from 0, so with a budget of 32 this returns at step 31, after the 32nd token was
    // added.
    if (step + 1 == budget) return Decoded{tokenizer.decode(tokens, true), true};
  }
}

}  // namespace pellumar
