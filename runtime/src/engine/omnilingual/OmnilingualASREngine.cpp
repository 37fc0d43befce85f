/*
 * Turns audio files and preview samples into text with an ONNX model, one job at a time on a
 * serial queue. Transcription and preview calls first check that the pinned files are in place,
 * then post a job that loads the session if there is none, splits the audio into chunks of at most
 * thirty seconds, decodes each and joins the texts. The jobs share the session, the tensor names
 * and the character list, and rely on the queue's order instead of a lock. Results and failures
 * both travel back through the promise made before the job was posted. The jobs hold a plain
 * pointer to the engine, so the destructor has to drain the queue.
 */
#include "pellumar/runtime/engine/omnilingual/OmnilingualASREngine.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <limits>

#include "pellumar/core/catalog/VerifiedEngineCatalog.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/core/dictation/DictationPerformanceTrace.h"
#include "pellumar/core/engine/EngineError.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/language/TranscriptLanguageGuard.h"
#include "pellumar/runtime/audio/AudioSampleLoader.h"
#include "engine/jobs/EngineJobSteps.h"
#include "engine/jobs/EnginePromises.h"

namespace pellumar {

namespace OmnilingualJobs {

using EngineJobSteps::mark;

using EnginePromises::finish;
using EnginePromises::startedPromise;

// Marks a stage of the dictation this job decodes for, when it carries a trace.
EngineFailure failure(OmnilingualError::Kind kind) {
  // Only the sentence from description() crosses into the EngineFailure; the kind itself is not
  // carried along.
  return EngineFailure::engineSpecific(OmnilingualError{kind}.description());
}

// Uses runtimeFailed and not runnerStopped on purpose of the caller's test: decode() skips a chunk
// that fails this way and goes on, while runnerStopped ends the whole job.
platform::OnnxError chunkFailure() {
  return {platform::OnnxError::Kind::runtimeFailed, OmnilingualError{OmnilingualError::Kind::decodeFailed}.description()};
}

}  // namespace OmnilingualJobs

const QString OmnilingualASREngine::engineID = EngineIdentifiers::omnilingualASR;
const QString OmnilingualASREngine::queueLabel = QStringLiteral("com.pellumar.app.omnilingual-asr");

// Every kind except invalidTokens gets the decoding sentence, so a new kind would need its own
// branch here.
QString OmnilingualError::description() const {
  return kind == Kind::invalidTokens ? QStringLiteral("Omnilingual ASR's character list could not be read.")
                                     : QStringLiteral("Omnilingual ASR could not decode this audio.");
}

namespace {

// Without the run's verdicts an engine keeps its own, for as long as it lives.
OmnilingualASREngine::Dependencies withVerifications(OmnilingualASREngine::Dependencies dependencies) {
  // loadOnQueue() dereferences this pointer without a test, so it has to be filled before the
  // engine is built.
  if (!dependencies.verifications) dependencies.verifications = std::make_shared<VerifiedModelCatalog::VerificationCache>();
  return dependencies;
}

}  // namespace

// directory_ is computed from the member modelsDirectory_, as the parameter has been moved from by
// then. Members are initialised in the order they are declared, so modelsDirectory_ must stay
// declared ahead of directory_.
OmnilingualASREngine::OmnilingualASREngine(QString modelsDirectory, Dependencies dependencies)
    : modelsDirectory_(std::move(modelsDirectory)),
      directory_(QDir(modelsDirectory_).filePath(VerifiedEngineCatalog::omnilingualDirectoryName)),
      dependencies_(withVerifications(std::move(dependencies))),
      queue_(std::make_unique<SerialDispatchQueue>(queueLabel)) {
  // Callers must supply both: loading, decoding and the destructor go through onnx, and
  // transcribe() hands mediaReader to the sample loader.
  Q_ASSERT(dependencies_.onnx && dependencies_.mediaReader);
}

OmnilingualASREngine::~OmnilingualASREngine() {
  // A job waiting on a runner that does not answer would hold this thread (the main thread, when
  // the engine list is rebuilt) until its deadline: the runner is ended first, so the jobs still
  // queued fail at once and the wait below is short.
  dependencies_.onnx->shutDown();
  // An empty job run to its end works as a barrier: the jobs posted earlier, which use this engine
  // through a plain pointer, are done before its members go away.
  queue_->runAndWait([] {});
}

// An engine missing from the catalog gives a default descriptor, not an error.
EngineDescriptor OmnilingualASREngine::descriptor() const {
  const auto entry = VerifiedEngineCatalog::engine(engineID);
  return entry ? entry->descriptor : EngineDescriptor{};
}

// Compares presence and exact size only, which is cheap enough to run on the caller's thread
// before a job is posted. The contents are checked later, in loadOnQueue().
bool OmnilingualASREngine::isAvailable() const {
  for (const auto& file : dependencies_.pinnedFiles()) {
    const QFileInfo info(QDir(directory_).filePath(file.name));
    if (!info.isFile() || info.size() != file.sizeBytes) return false;
  }
  return true;
}

// Builds the list that maps an id to its text from lines of the form "text id". The split is at
// the last space, so the text may hold spaces itself: "a b 7" stores "a b" under 7, and a line of
// two spaces and "5" stores one space under 5. Lines without a usable id are skipped, not refused.
Expected<QStringList, OmnilingualError> OmnilingualASREngine::readTokens(const QString& text) {
  const QStringList lines = text.split(u'\n');
  std::vector<std::pair<std::int64_t, QString>> entries;
  std::int64_t largest = -1;
  for (const QString& line : lines) {
    const qsizetype space = line.lastIndexOf(u' ');
    if (space < 0) continue;
    const QString number = line.sliced(space + 1);
    // One leading sign is stepped over before the digit test; a sign with nothing after it is
    // dropped here, and a negative id further down.
    const qsizetype digits = (number.startsWith(u'+') || number.startsWith(u'-')) ? 1 : 0;
    if (number.size() == digits) continue;
    bool allDigits = true;
    for (qsizetype i = digits; i < number.size(); ++i) allDigits = allDigits && number[i] >= u'0' && number[i] <= u'9';
    bool ok = false;
    const auto id = number.toLongLong(&ok);
    if (!allDigits || !ok || id < 0) continue;
    entries.emplace_back(static_cast<std::int64_t>(id), line.first(space));
    largest = std::max<std::int64_t>(largest, id);
  }
  // The largest id sets the size of the list, so it is held below the number of lines first.
  // Without this a single line such as "x 9000000000" would ask for nine billion entries.
  if (entries.empty() || largest >= lines.size()) return unexpected(OmnilingualError{OmnilingualError::Kind::invalidTokens});
  QStringList tokens(static_cast<qsizetype>(largest + 1));
  // Ids may come in any order. One that no line names keeps an empty string, and when two lines
  // name the same id the later one wins.
  for (auto& [id, entry] : entries) tokens[static_cast<qsizetype>(id)] = std::move(entry);
  return tokens;
}

// Splits the samples into back-to-back ranges, end exclusive, that cover the input without gap or
// overlap. Audio of thirty seconds or less stays whole. Longer audio is cut at the quietest tenth
// of a second between 20 and 30 seconds after the chunk's start, so that a cut is less likely to
// fall inside a word.
std::vector<std::pair<std::size_t, std::size_t>> OmnilingualASREngine::chunkRanges(std::span<const float> samples,
                                                                                  int sampleRate) {
  const std::size_t n = samples.size();
  const auto rate = static_cast<std::size_t>(sampleRate);
  // At 16000 samples a second these are 480000, 320000 and 1600.
  const std::size_t longest = 30 * rate, searchFrom = 20 * rate, window = rate / 10;
  std::vector<std::pair<std::size_t, std::size_t>> chunks;
  std::size_t start = 0;
  while (n - start > longest) {
    const std::size_t hard = start + longest;
    // The hard limit is the fallback, kept when no window compares as quieter than the starting
    // value, as with energies that are not numbers.
    std::size_t cut = hard;
    float best = std::numeric_limits<float>::max();
    for (std::size_t w = start + searchFrom; window > 0 && w + window <= hard; w += window) {
      double sum = 0;
      for (std::size_t i = w; i < w + window; ++i) sum += static_cast<double>(samples[i]) * samples[i];
      const auto energy = static_cast<float>(sum / static_cast<double>(window));
      // The strict comparison keeps the earliest of equally quiet windows, so in pure silence the
      // cut falls near the 20 second mark.
      if (energy < best) {
        best = energy;
        // Cuts in the middle of the window. For 640000 samples at 16000 a second whose quietest
        // window starts at 400000, the cut is 400800 and the ranges are 0 to 400800 and 400800 to
        // 640000.
        cut = w + rate / 20;
      }
    }
    chunks.emplace_back(start, cut);
    start = cut;
  }
  // The rest is at most thirty seconds long here. Empty input would give one empty range, but
  // decode() returns before asking for it.
  chunks.emplace_back(start, n);
  return chunks;
}

// Collapses the best id of each frame into text: a run of one id counts once, and ids 0 to 3 as
// well as those past the end of the list add nothing.
QString OmnilingualASREngine::greedyText(std::span<const std::int64_t> ids, const QStringList& tokens) {
  QString text;
  std::int64_t previous = -1;
  for (const auto id : ids) {
    if (id != previous && id > 3 && id < tokens.size()) text += tokens[static_cast<qsizetype>(id)];
    // Set for skipped ids too, so that one of them between two equal ids separates them: 7, 7, 0,
    // 7 writes token 7 twice, while 7, 7, 7 writes it once.
    previous = id;
  }
  // Trims the ends and turns each run of whitespace into one space, whatever spacing the tokens
  // brought.
  return text.simplified();
}

// Returns the session in use or builds one, and must run on the queue, since it writes members
// without a lock. The model is opened only after the whole bundle has passed its check. A failure
// at any step leaves session_ empty, so the next job tries again from the start.
Expected<std::shared_ptr<platform::OnnxSession>, EngineFailure> OmnilingualASREngine::loadOnQueue() {
  if (session_) return session_;
  const auto verified = ModelArtifactVerifier::verifyBundle(directory_, dependencies_.pinnedFiles(), *dependencies_.verifications);
  if (!verified) return unexpected(EngineFailure::engineSpecific(ModelArtifactVerifier::description(verified.error())));
  const QDir folder(directory_);
  auto session = dependencies_.onnx->createSession(folder.filePath(VerifiedEngineCatalog::omnilingualModelFilename));
  if (!session) return unexpected(EngineFailure::engineSpecific(session.error().description()));
  // The character list is parsed from the very bytes held against its pin, read once: a list put
  // in its place after the bundle's check above is refused, never read unchecked.
  auto tokenBytes = ModelArtifactVerifier::readBundleFile(directory_, dependencies_.pinnedFiles(),
                                                          VerifiedEngineCatalog::omnilingualTokensFilename,
                                                          *dependencies_.verifications);
  if (!tokenBytes) return unexpected(EngineFailure::engineSpecific(ModelArtifactVerifier::description(tokenBytes.error())));
  auto tokens = readTokens(QString::fromUtf8(*tokenBytes));
  if (!tokens) return unexpected(EngineFailure::engineSpecific(tokens.error().description()));
  // When the session lists no names, the names already held are kept. Only the first input and the
  // first output are used.
  if (!(*session)->inputNames().isEmpty()) inputName_ = (*session)->inputNames().front();
  if (!(*session)->outputNames().isEmpty()) outputName_ = (*session)->outputNames().front();
  tokens_ = std::move(tokens).value();
  // Assigned after the tokens and names, because a set session_ makes later calls skip all of the
  // above.
  session_ = std::move(session).value();
  loaded_.store(true, std::memory_order_release);
  return session_;
}

// Decodes one range on its own: brings it to zero mean and unit variance, runs the model, checks
// the answer's shape and takes the best id of each frame.
Expected<QString, platform::OnnxError> OmnilingualASREngine::decodeChunk(std::span<const float> chunk,
                                                                         platform::OnnxSession& session) {
  // Less than a tenth of a second at 16 kHz counts as a success without text, so a tiny remainder
  // does not mark the transcript as partial.
  if (chunk.size() < 1600) return QString();
  double mean = 0;
  for (float s : chunk) mean += s;
  mean /= static_cast<double>(chunk.size());
  std::vector<float> normalised(chunk.size());
  double squares = 0;
  for (std::size_t i = 0; i < chunk.size(); ++i) {
    normalised[i] = static_cast<float>(chunk[i] - mean);
    squares += static_cast<double>(normalised[i]) * normalised[i];
  }
  // The small term keeps the root above zero for constant or silent input. Samples alternating
  // between 0.1 and 0.3 have mean 0.2 and variance 0.01, which gives a scale of about 9.995 and
  // values close to plus and minus 1.
  const auto scale = static_cast<float>(1.0 / std::sqrt(squares / static_cast<double>(chunk.size()) + 1e-5));
  for (float& s : normalised) s *= scale;
  auto& onnx = *dependencies_.onnx;
  auto input = onnx.createTensor({1, static_cast<std::int64_t>(normalised.size())}, std::span<const float>(normalised));
  if (!input) return unexpected(input.error());
  auto outputs = session.run({{inputName_, *input}}, {outputName_});
  if (!outputs) return unexpected(outputs.error());
  const auto found = outputs->find(outputName_);
  if (found == outputs->end()) return unexpected(OmnilingualJobs::chunkFailure());
  const auto& shape = found->second->shape();
  // Expects three dimensions, with frames second and scores per frame third. No frames at all is
  // accepted and ends as empty text; a width of zero is refused, as a row needs at least one score
  // to have a best one.
  if (shape.size() != 3 || shape[1] < 0 || shape[2] < 1) return unexpected(OmnilingualJobs::chunkFailure());
  auto scores = onnx.read(*found->second);
  if (!scores) return unexpected(scores.error());
  // The shape is the runtime's word: multiplied out with a check, and held against the scores
  // that came back before a row is read.
  const auto frames = static_cast<std::size_t>(shape[1]), width = static_cast<std::size_t>(shape[2]);
  std::size_t cells = 0;
  if (__builtin_mul_overflow(frames, width, &cells) || scores->floats.size() != cells) {
    return unexpected(OmnilingualJobs::chunkFailure());
  }
  std::vector<std::int64_t> ids;
  ids.reserve(frames);
  for (std::size_t t = 0; t < frames; ++t) {
    const float* row = scores->floats.data() + t * width;
    // The offset of the best score within its row is the id; on a tie the lowest id wins.
    ids.push_back(std::max_element(row, row + width) - row);
  }
  return greedyText(ids, tokens_);
}

// Decodes the chunks in order and joins what was read. One failed chunk does not lose the others:
// the result is marked partial and keeps the first error's text. No audio gives an empty result,
// not a failure.
Expected<OmnilingualASREngine::Decoded, EngineFailure> OmnilingualASREngine::decode(const std::vector<float>& samples,
                                                                                   platform::OnnxSession& session) {
  if (samples.empty()) return Decoded{};
  Decoded decoded;
  QStringList texts;
  int succeeded = 0;
  for (const auto& [start, end] : chunkRanges(samples, AudioSampleLoader::sampleRate)) {
    auto text = decodeChunk(std::span<const float>(samples).subspan(start, end - start), session);
    if (!text) {
      decoded.partial = true;
      if (!decoded.chunkError) decoded.chunkError = text.error().description();
      // With the runner gone the remaining chunks could not be decoded either, so the job ends and
      // the session is dropped, which makes the next job load a new one. The reference held here
      // stays valid, because the calling job owns a share of the session.
      if (text.error().kind == platform::OnnxError::Kind::runnerStopped) {
        session_.reset();
        loaded_.store(false, std::memory_order_release);
        return unexpected(EngineFailure::engineSpecific(text.error().description()));
      }
      continue;
    }
    ++succeeded;
    if (!text->isEmpty()) texts << *text;
  }
  // Chunks that succeeded without text count as well, so silence gives an empty transcript, and
  // only a failure of all chunks gives an error.
  if (succeeded == 0) return unexpected(OmnilingualJobs::failure(OmnilingualError::Kind::decodeFailed));
  decoded.text = texts.join(u' ');
  return decoded;
}

// Previews and transcripts with a failed chunk set the same flag; partialFailure tells them apart,
// as it holds text only when a chunk failed.
OmnilingualASREngine::Outcome OmnilingualASREngine::result(const Decoded& decoded, bool preview, double seconds) const {
  TranscriptionResult transcript(decoded.text, decoded.text, 0, preview || decoded.partial, engineID, seconds, {}, 0, {},
                                 {}, false, false, SubtitleTimingSource::word);
  transcript.partialFailure = decoded.chunkError;
  return transcript;
}

// Loads the model ahead of the first decode. It does not ask isAvailable(), so missing files come
// back as the load's own error.
QFuture<Status<EngineFailure>> OmnilingualASREngine::prepare(std::stop_token) {
  using namespace OmnilingualJobs;
  auto promise = startedPromise<Status<EngineFailure>>();
  queue_->post([this, promise] {
    auto loaded = loadOnQueue();
    finish(*promise, loaded ? Status<EngineFailure>(Done{}) : Status<EngineFailure>(unexpected(loaded.error())));
  });
  return promise->future();
}

// Goes through the queue so that jobs posted earlier finish with their session. A job posted later
// loads the model again.
QFuture<void> OmnilingualASREngine::release() {
  auto promise = OmnilingualJobs::startedPromise<void>();
  queue_->post([this, promise] {
    session_.reset();
    loaded_.store(false, std::memory_order_release);
    promise->finish();
  });
  return promise->future();
}

// Files that are not in place are answered at once, without a job. The language hint and the stop
// token are not used; the profile serves only to check the finished text.
QFuture<OmnilingualASREngine::Outcome> OmnilingualASREngine::transcribe(const QUrl& audioURL,
                                                                        const LanguageProfile& profile,
                                                                        const std::optional<QString>&,
                                                                        std::stop_token) {
  using namespace OmnilingualJobs;
  auto promise = startedPromise<Outcome>();
  if (!isAvailable()) {
    finish(*promise, Outcome(unexpected(EngineFailure(EngineError::noEngineAvailable()))));
    return promise->future();
  }
  // The caller's trace is bound to its thread; it goes with the job.
  queue_->post([this, promise, path = audioURL.toLocalFile(), profile, trace = DictationPerformanceContext::current()] {
    auto session = loadOnQueue();
    if (!session) return finish(*promise, Outcome(unexpected(session.error())));
    mark(trace, DictationPerformanceTrace::Stage::modelReady);
    mark(trace, DictationPerformanceTrace::Stage::decodeStarted);
    QElapsedTimer clock;
    // The time reported covers reading the audio and decoding it, but not loading the model.
    clock.start();
    auto samples = AudioSampleLoader::load16kHzMonoFloatSamples(path, dependencies_.mediaReader);
    if (!samples) return finish(*promise, Outcome(unexpected(EngineFailure::engineSpecific(samples.error().description()))));
    auto decoded = decode(*samples, **session);
    if (!decoded) return finish(*promise, Outcome(unexpected(decoded.error())));
    // Checked before decodeFinished is marked, so a text refused for its language leaves that
    // stage unmarked in the trace.
    if (auto verdict = TranscriptLanguageGuard::validate(profile, decoded->text); !verdict) {
      return finish(*promise, Outcome(unexpected(EngineFailure(verdict.error()))));
    }
    mark(trace, DictationPerformanceTrace::Stage::decodeFinished);
    finish(*promise, result(*decoded, false, static_cast<double>(clock.nsecsElapsed()) / 1e9));
  });
  return promise->future();
}

// Works like transcribe() on samples already in memory, with no trace and no language check. A
// stop request is looked at once, before the job is posted.
QFuture<OmnilingualASREngine::Outcome> OmnilingualASREngine::enqueuePreview(std::vector<float> samples,
                                                                            const LanguageProfile&,
                                                                            std::stop_token cancellation) {
  using namespace OmnilingualJobs;
  auto promise = startedPromise<Outcome>();
  if (cancellation.stop_requested()) {
    finish(*promise, Outcome(unexpected(EngineFailure::cancelled())));
    return promise->future();
  }
  if (!isAvailable()) {
    finish(*promise, Outcome(unexpected(EngineFailure(EngineError::noEngineAvailable()))));
    return promise->future();
  }
  queue_->post([this, promise, samples = std::move(samples)] {
    auto session = loadOnQueue();
    if (!session) return finish(*promise, Outcome(unexpected(session.error())));
    QElapsedTimer clock;
    clock.start();
    auto decoded = decode(samples, **session);
    if (!decoded) return finish(*promise, Outcome(unexpected(decoded.error())));
    finish(*promise, result(*decoded, true, static_cast<double>(clock.nsecsElapsed()) / 1e9));
  });
  return promise->future();
}

}  // namespace pellumar
