/*
 * Owns one loaded Parakeet model and runs decodes on it through the library's C interface. A
 * decode checks its input, takes the lock, calls the library, and copies and frees the returned
 * string; JSON answers are then parsed and validated after the lock is gone. A null answer means
 * failure, and its message has to be fetched before another call on the same handle, which is why
 * the decodes read it under the same lock. Streams are begun here too, and their feed and finish
 * answers are read by the same rules as a whole transcript.
 */
#include "pellumar/runtime/engine/parakeet/ParakeetContext.h"

#include <QLoggingCategory>
#include <cmath>
#include <limits>

#include "engine/parakeet/ParakeetAnswerReader.h"
#include "pellumar/core/base/Log.h"

namespace pellumar {

namespace parakeetcontext {

// Messages below info level are off unless logging rules turn them on.
Q_LOGGING_CATEGORY(parakeetContextLog, PELLUMAR_LOG_SUBSYSTEM ".Parakeet", QtInfoMsg)

// Whole-buffer decodes other than the plain one always run at this rate.
constexpr std::int32_t decodeSampleRate = 16000;
// Passed by the plain and the detailed decodes; the ranked ones pass normalizeScores in its place.
constexpr std::int32_t plainFlags = 0;
constexpr std::int32_t normalizeScores = 1;
// The upper limit that the longer alternatives() accepts for its beam.
constexpr std::int64_t largestBeam = 16;
// The shorter alternatives() uses this both as beam size and as the number of readings wanted.
constexpr std::int64_t rankedReadings = 4;

// Has to hold before a sample count is cast to 32 bits. The limit is 2147483647 samples, about 37
// hours at 16000 a second.
bool countFits(std::span<const float> samples) {
  return !samples.empty() && samples.size() <= static_cast<size_t>(std::numeric_limits<std::int32_t>::max());
}

ParakeetError failed(const char* message) { return ParakeetError::transcriptionFailed(QString::fromLatin1(message)); }

// Treats an empty code like an absent one. Only transcribe() and makeStream() use this; the
// detailed and ranked decodes tell the two apart.
bool hasLanguage(const std::optional<QString>& languageCode) { return languageCode && !languageCode->isEmpty(); }

// The library's string, copied out once and released at once.
QByteArray take(const ParakeetLibrary& library, char* answer) {
  // The copy must come first, as the library's memory is gone after freeString. Callers have
  // already turned a null answer into a failure.
  QByteArray copied(answer);
  library.freeString(answer);
  return copied;
}

// A reading as it stands in the JSON, shared by both alternatives() forms before each builds its
// own public type.
struct Hypothesis {
  QString text;
  double score;
  double normalizedScore;
};

// The "hypotheses" member of a ranked answer, with the keys each reading must have.
std::vector<Hypothesis> readHypotheses(ParakeetAnswerReader& reader, const QJsonObject& answer) {
  std::vector<Hypothesis> hypotheses;
  const QString path = QStringLiteral("hypotheses");
  const QJsonArray list = reader.array(reader.member(answer, path, QString()), path);
  // Stops at the first failure, whose entry is still added with empty values. Callers must
  // therefore check reader.failure() before they use the list.
  for (qsizetype index = 0; index < list.size() && !reader.failure(); ++index) {
    const QString at = ParakeetAnswerReader::elementPath(path, index);
    const QJsonObject item = reader.object(list.at(index), at);
    // Pairs a member with its path for error messages: the key "score" of the second reading is
    // reported as "hypotheses[1].score".
    auto field = [&](const char* key) {
      const QString name = QString::fromLatin1(key);
      return std::pair{reader.member(item, name, at), ParakeetAnswerReader::memberPath(at, name)};
    };
    auto [text, textPath] = field("text");
    auto [score, scorePath] = field("score");
    auto [normalized, normalizedPath] = field("normalized_score");
    hypotheses.push_back(Hypothesis{reader.string(text, textPath), reader.number(score, scorePath),
                                    reader.number(normalized, normalizedPath)});
  }
  return hypotheses;
}

// An empty list is refused as well, so a ranked answer that passes has at least one reading.
bool countWithin(const std::vector<Hypothesis>& hypotheses, std::int64_t most) {
  return !hypotheses.empty() && static_cast<std::int64_t>(hypotheses.size()) <= most;
}

// One score that is not finite refuses the whole list and not just its own reading.
bool scoresFinite(const std::vector<Hypothesis>& hypotheses) {
  for (const Hypothesis& hypothesis : hypotheses) {
    if (!std::isfinite(hypothesis.score) || !std::isfinite(hypothesis.normalizedScore)) {
      return false;
    }
  }
  return true;
}

// One transcript object, read and validated.
Expected<ParakeetDecodedTranscript, ParakeetError> decodedTranscript(const QJsonValue& value) {
  // Two stages: fromJson() checks the shape, validate() then checks the transcript that came out
  // of it. The first error is returned as it is.
  auto transcript = ParakeetDecodedTranscript::fromJson(value);
  if (!transcript) {
    return transcript;
  }
  if (auto valid = transcript->validate(); !valid) {
    return unexpected(valid.error());
  }
  return transcript;
}

// Turns the document into a value the reader can check for type. A document that is neither array
// nor object gives null, which the reader then reports as a mismatch.
QJsonValue root(const QJsonDocument& document) {
  if (document.isArray()) {
    return document.array();
  }
  if (document.isObject()) {
    return document.object();
  }
  return {};
}

}  // namespace parakeetcontext

// Opens the model and hands its handle to a shared context, whose destructor frees it. A null
// handle becomes an error and no context is made.
Expected<std::shared_ptr<ParakeetContext>, ParakeetError> ParakeetContext::load(const ParakeetLibrary& library,
                                                                               const QString& modelPath) {
  // Kept in a variable so that the bytes behind constData() live through the call.
  const QByteArray path = modelPath.toUtf8();
  parakeet_capi_context* handle = library.load(path.constData());
  if (handle == nullptr) {
    // The error names the file for the screens; why the library refused it is for the log, read at
    // once, since the library keeps it only until this thread's next load.
    const char* reason = library.lastError(nullptr);
    qCWarning(parakeetcontext::parakeetContextLog).noquote()
        << "Could not load the Parakeet model" << modelPath << "-"
        << (reason ? QString::fromUtf8(reason) : QStringLiteral("the library gave no reason"));
    return unexpected(ParakeetError::cannotLoadModel(modelPath));
  }
  return std::shared_ptr<ParakeetContext>(new ParakeetContext(library, handle));
}

ParakeetContext::ParakeetContext(const ParakeetLibrary& library, parakeet_capi_context* handle)
    : library_(library), handle_(handle) {}

ParakeetContext::~ParakeetContext() {
  // Taken so that freeing the handle does not overlap a call that holds the lock.
  std::lock_guard guard(lock_);
  library_.free(handle_);
}

Expected<QString, ParakeetError> ParakeetContext::transcribe(std::span<const float> samples, std::int32_t sampleRate,
                                                             const std::optional<QString>& languageCode) {
  // The library counts in 32 bits: a larger buffer is refused rather than cut.
  if (samples.size() > static_cast<size_t>(std::numeric_limits<std::int32_t>::max())) {
    return unexpected(parakeetcontext::failed("Invalid sample count"));
  }
  // An empty buffer gets this far, unlike in transcribeDetailed(), and is left to the library.
  const auto count = static_cast<std::int32_t>(samples.size());
  const bool hint = parakeetcontext::hasLanguage(languageCode);
  const QByteArray language = hint ? languageCode->toUtf8() : QByteArray();
  // Held over both the decode and the reading of its error, so another thread's decode cannot
  // replace the message in between.
  std::lock_guard guard(lock_);
  char* answer = hint ? library_.transcribePcmLang(handle_, samples.data(), count, sampleRate,
                                                   parakeetcontext::plainFlags, language.constData())
                      : library_.transcribePcm(handle_, samples.data(), count, sampleRate, parakeetcontext::plainFlags);
  if (answer == nullptr) {
    return unexpected(failureOfLastCall());
  }
  return QString::fromUtf8(parakeetcontext::take(library_, answer));
}

// Sends the samples as a batch of one, which gives a JSON answer with details in place of plain
// text, and returns the single transcript once it is validated.
Expected<ParakeetDecodedTranscript, ParakeetError> ParakeetContext::transcribeDetailed(
    std::span<const float> samples, const std::optional<QString>& languageCode) {
  if (!parakeetcontext::countFits(samples)) {
    return unexpected(parakeetcontext::failed("Invalid sample count"));
  }
  const std::int32_t counts[1] = {static_cast<std::int32_t>(samples.size())};
  // Only an absent language goes without one: an empty code is the library's to read.
  const QByteArray language = languageCode ? languageCode->toUtf8() : QByteArray();
  // Declared outside the block so that the copy outlives the lock; the parsing below then holds up
  // no other decode.
  QByteArray answer;
  {
    std::lock_guard guard(lock_);
    char* text = languageCode
                     ? library_.transcribePcmBatchJsonLang(handle_, samples.data(), counts, 1,
                                                           parakeetcontext::decodeSampleRate,
                                                           parakeetcontext::plainFlags, language.constData())
                     : library_.transcribePcmBatchJson(handle_, samples.data(), counts, 1,
                                                       parakeetcontext::decodeSampleRate, parakeetcontext::plainFlags);
    if (text == nullptr) {
      return unexpected(failureOfLastCall());
    }
    answer = parakeetcontext::take(library_, text);
  }
  ParakeetAnswerReader reader;
  // The empty path makes a wrong root type read as "the top level" in the message.
  const QJsonArray batch = reader.array(parakeetcontext::root(reader.document(answer)), QString());
  std::vector<ParakeetDecodedTranscript> transcripts;
  // A transcript that cannot be read returns its own error at once; the reader's failure covers
  // only the JSON text and the outer array.
  for (qsizetype index = 0; index < batch.size() && !reader.failure(); ++index) {
    auto transcript = ParakeetDecodedTranscript::fromJson(batch.at(index));
    if (!transcript) {
      return unexpected(transcript.error());
    }
    transcripts.push_back(std::move(transcript).value());
  }
  if (reader.failure()) {
    return unexpected(*reader.failure());
  }
  // One buffer went in, so any other number of transcripts is refused. This also makes front()
  // valid below.
  if (transcripts.size() != 1) {
    return unexpected(parakeetcontext::failed("Invalid batch result"));
  }
  if (auto valid = transcripts.front().validate(); !valid) {
    return unexpected(valid.error());
  }
  // front() gives a reference to an element, so without the move the transcript would be copied.
  return std::move(transcripts.front());
}

// A limit of one means the model gives a single reading, with nothing to rank it against.
bool ParakeetContext::ranksReadings() const { return library_.rankedReadingLimit(handle_) > 1; }

Expected<std::vector<RecognitionAlternative>, ParakeetError> ParakeetContext::alternatives(
    std::span<const float> samples, const std::optional<QString>& languageCode, std::int64_t beamSize,
    std::int64_t maximumAlternatives) {
  // The beam must be 1 to 16 and at least as wide as the number of readings wanted: beam 8 with 4
  // readings passes, beam 3 with 4 does not, nor does beam 17. These bounds also make the casts to
  // 32 bits below exact.
  const bool optionsValid = beamSize >= 1 && beamSize <= parakeetcontext::largestBeam && maximumAlternatives >= 1 &&
                            beamSize >= maximumAlternatives;
  bool samplesValid = parakeetcontext::countFits(samples);
  // Looks at the samples until one is NaN or infinite. The other decodes here do not scan their
  // input.
  for (size_t index = 0; samplesValid && index < samples.size(); ++index) {
    samplesValid = std::isfinite(samples[index]);
  }
  if (!optionsValid || !samplesValid) {
    return unexpected(parakeetcontext::failed("Invalid beam-search input or options."));
  }
  // The library gets a pointer that is not null in either case, while the shorter form passes null
  // for an absent language.
  const QByteArray language = languageCode ? languageCode->toUtf8() : QByteArray("");
  QByteArray answer;
  {
    // Covers the call, its error and the copy, but not the parsing.
    std::lock_guard guard(lock_);
    char* text = library_.transcribePcmNbestJson(
        handle_, samples.data(), static_cast<std::int32_t>(samples.size()), parakeetcontext::decodeSampleRate,
        static_cast<std::int32_t>(beamSize), static_cast<std::int32_t>(maximumAlternatives),
        parakeetcontext::normalizeScores, language.constData());
    if (text == nullptr) {
      return unexpected(failureOfLastCall());
    }
    answer = parakeetcontext::take(library_, text);
  }
  ParakeetAnswerReader reader;
  const QJsonObject response = reader.object(parakeetcontext::root(reader.document(answer)), QString());
  // The reads run on without a test between them, as the reader keeps the first failure; it is
  // asked once, before any value is used.
  const auto hypotheses = parakeetcontext::readHypotheses(reader, response);
  const QString beamKey = QStringLiteral("beam_size");
  const QString normKey = QStringLiteral("score_norm");
  const qint64 usedBeam = reader.integer(reader.member(response, beamKey, QString()), beamKey);
  const bool normalized = reader.boolean(reader.member(response, normKey, QString()), normKey);
  if (reader.failure()) {
    return unexpected(*reader.failure());
  }
  // The answer must confirm the request: a request for beam 8 answered with beam_size 4 is refused
  // even if its readings are well formed, and so is one whose scores were not normalised. Fewer
  // readings than asked for are fine, more are not.
  if (usedBeam != beamSize || !normalized || !parakeetcontext::countWithin(hypotheses, maximumAlternatives) ||
      !parakeetcontext::scoresFinite(hypotheses)) {
    return unexpected(parakeetcontext::failed("Invalid beam-search result."));
  }
  std::vector<RecognitionAlternative> readings;
  readings.reserve(hypotheses.size());
  for (const auto& hypothesis : hypotheses) {
    readings.emplace_back(hypothesis.text, hypothesis.score, hypothesis.normalizedScore);
  }
  return readings;
}

// The form with fixed options: a beam of four and up to four readings. It does not compare
// beam_size or score_norm with the request, and does not scan the samples for values that are not
// finite.
Expected<std::vector<TranscriptAlternative>, ParakeetError> ParakeetContext::alternatives(
    std::span<const float> samples, const std::optional<QString>& languageCode) {
  if (!parakeetcontext::countFits(samples)) {
    return unexpected(parakeetcontext::failed("Invalid sample count"));
  }
  const QByteArray language = languageCode ? languageCode->toUtf8() : QByteArray();
  QByteArray answer;
  {
    std::lock_guard guard(lock_);
    char* text = library_.transcribePcmNbestJson(
        handle_, samples.data(), static_cast<std::int32_t>(samples.size()), parakeetcontext::decodeSampleRate,
        static_cast<std::int32_t>(parakeetcontext::rankedReadings),
        static_cast<std::int32_t>(parakeetcontext::rankedReadings), parakeetcontext::normalizeScores,
        languageCode ? language.constData() : nullptr);
    if (text == nullptr) {
      return unexpected(failureOfLastCall());
    }
    answer = parakeetcontext::take(library_, text);
  }
  ParakeetAnswerReader reader;
  const QJsonObject response = reader.object(parakeetcontext::root(reader.document(answer)), QString());
  const auto hypotheses = parakeetcontext::readHypotheses(reader, response);
  // Asked before the list is judged, so that a malformed answer is reported with its place in the
  // JSON and not as invalid alternatives.
  if (reader.failure()) {
    return unexpected(*reader.failure());
  }
  // One to four readings pass.
  if (!parakeetcontext::countWithin(hypotheses, parakeetcontext::rankedReadings) ||
      !parakeetcontext::scoresFinite(hypotheses)) {
    return unexpected(parakeetcontext::failed("Invalid ranked alternatives"));
  }
  std::vector<TranscriptAlternative> readings;
  readings.reserve(hypotheses.size());
  for (const auto& hypothesis : hypotheses) {
    readings.emplace_back(hypothesis.text, hypothesis.score, hypothesis.normalizedScore);
  }
  return readings;
}

// Returns the library's handle as it comes, null included, and reads no error itself;
// lastErrorText() gives the message as text.
parakeet_capi_stream* ParakeetContext::makeStream(const std::optional<QString>& languageCode) {
  const bool hint = parakeetcontext::hasLanguage(languageCode);
  const QByteArray language = hint ? languageCode->toUtf8() : QByteArray();
  std::lock_guard guard(lock_);
  return hint ? library_.streamBeginLang(handle_, language.constData()) : library_.streamBegin(handle_);
}

// The locked way to the last message, for code that does not hold the lock.
QString ParakeetContext::lastErrorText() {
  std::lock_guard guard(lock_);
  return failureOfLastCall().payload;
}

// Samples feed the stream and no value finalises it. An empty span is not a way to finish: it
// fails the count check. Unlike makeStream(), this does not take the lock.
Expected<ParakeetDecodedTranscript, ParakeetError> ParakeetContext::streamResult(
    parakeet_capi_stream* handle, std::optional<std::span<const float>> samples) {
  if (samples && !parakeetcontext::countFits(*samples)) {
    return unexpected(parakeetcontext::failed("Invalid streaming sample count"));
  }
  char* text = samples ? library_.streamFeedJson(handle, samples->data(), static_cast<std::int32_t>(samples->size()))
                       : library_.streamFinalizeJson(handle);
  if (text == nullptr) {
    return unexpected(failureOfLastCall());
  }
  const QByteArray answer = parakeetcontext::take(library_, text);
  ParakeetAnswerReader reader;
  const QJsonValue value = parakeetcontext::root(reader.document(answer));
  // Asked before the value is decoded, so that broken JSON is reported with the parser's message
  // and not as a transcript of the wrong shape.
  if (reader.failure()) {
    return unexpected(*reader.failure());
  }
  return parakeetcontext::decodedTranscript(value);
}

// Takes no lock, because the decodes call it while they hold it. A null or empty message becomes
// "unknown error", so the failure has a text either way.
ParakeetError ParakeetContext::failureOfLastCall() const {
  const char* text = library_.lastError(handle_);
  if (text == nullptr || *text == '\0') {
    return parakeetcontext::failed("unknown error");
  }
  return ParakeetError::transcriptionFailed(QString::fromUtf8(text));
}

}  // namespace pellumar
