/*
 * Transcribes audio through a table of C function pointers, holding one model handle and one
 * session handle for as long as the object lives. Loading sets up the backends, opens the model
 * and a session on it, then reads which languages and abilities the model reports. Whole
 * recordings share that one session, and their text and words are read back out of it after the
 * run, whereas a live stream gets a session of its own that passes to the caller. Nothing here
 * locks the session, so two whole-recording runs on one model must not overlap.
 */
#include "pellumar/runtime/engine/transcribe/TranscribeCppModel.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>

#include "pellumar/core/language/LanguageProfile.h"

namespace pellumar {

namespace transcribecppmodel {

// The status of each library's backend set-up, kept once it ran and never examined: the set-up
// runs at most once per library in the process, before its first model load. Kept per table so
// that a scripted library in a test process does not stand in for the real one.
void setUpBackendsOnce(const TranscribeLibrary& library) {
  static std::mutex mutex;
  // Tables are told apart by address, so a copy of a table counts as another library and is set up
  // again.
  static std::map<const TranscribeLibrary*, transcribe_status> backends;
  // The lock is held across the set-up call itself, so a second thread that loads at the same
  // moment waits until the backends are ready.
  std::lock_guard guard(mutex);
  if (!backends.contains(&library)) {
    backends.emplace(&library, library.initBackendsDefault());
  }
}

// Called by the library on its decoding thread while the caller's thread may request the stop;
// a stop token's state is safe to read from any thread.
bool abortRequested(void* userData) { return static_cast<const std::stop_token*>(userData)->stop_requested(); }

// Removes the abort callback on every way out of a run.
class AbortCallbackInstalled {
 public:
  // A null token means the run cannot be stopped; neither end of this object's life then touches
  // the session. The token is kept by address and must outlive this object.
  AbortCallbackInstalled(const TranscribeLibrary& library, transcribe_session* session, std::stop_token* token)
      : library_(library), session_(session), installed_(token != nullptr) {
    if (installed_) {
      library_.setAbortCallback(session_, &abortRequested, token);
    }
  }
  ~AbortCallbackInstalled() {
    // The session outlives the run but the token does not, so a callback left in place would read
    // a dead token during the next run.
    if (installed_) {
      library_.setAbortCallback(session_, nullptr, nullptr);
    }
  }
  // A copy's destructor would clear the callback while the original still needed it.
  AbortCallbackInstalled(const AbortCallbackInstalled&) = delete;
  AbortCallbackInstalled& operator=(const AbortCallbackInstalled&) = delete;

 private:
  const TranscribeLibrary& library_;
  transcribe_session* const session_;
  const bool installed_;
};

// A truncated run and one without speech still leave a result to read, so they count as answers:
// overlong audio gives the part that was decoded, and silence gives a transcript without words
// instead of an error.
bool hasResult(transcribe_status status) {
  return status == TRANSCRIBE_STATUS_OK || status == TRANSCRIBE_STATUS_TRUNCATED ||
         status == TRANSCRIBE_STATUS_NO_SPEECH;
}

// The pointer reaches into the byte array, so the optional must stay alive and unchanged until the
// library call that reads it has returned.
const char* optionalCString(const std::optional<QByteArray>& text) {
  return text ? text->constData() : nullptr;
}

}  // namespace transcribecppmodel

std::optional<std::vector<float>> transcribeCppSamples(std::span<const float> samples) {
  // The library takes the count as a 32-bit integer, so 2,147,483,647 samples is the most that
  // survives the casts in the callers.
  if (samples.empty() || samples.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    return std::nullopt;
  }
  std::vector<float> copy(samples.size());
  for (std::size_t index = 0; index < samples.size(); ++index) {
    const float sample = samples[index];
    // NaN and infinities become silence in place, so {0.5, NaN, -0.2} turns into {0.5, 0, -0.2};
    // the length is kept, and with it the timing of the words.
    copy[index] = std::isfinite(sample) ? sample : 0.0f;
  }
  return copy;
}

Expected<std::shared_ptr<TranscribeCppModel>, TranscribeCppError> TranscribeCppModel::load(
    const TranscribeLibrary& library, const QString& path) {
  transcribecppmodel::setUpBackendsOnce(library);
  const QByteArray encodedPath = path.toUtf8();
  transcribe_model* model = nullptr;
  const transcribe_status loaded = library.modelLoadFile(encodedPath.constData(), nullptr, &model);
  if (loaded != TRANSCRIBE_STATUS_OK || model == nullptr) {
    return unexpected(TranscribeCppError::failedCall(loaded, QStringLiteral("load"),
                                                     QString::fromUtf8(library.statusString(loaded))));
  }
  transcribe_session* session = nullptr;
  const transcribe_status opened = library.sessionInit(model, nullptr, &session);
  if (opened != TRANSCRIBE_STATUS_OK || session == nullptr) {
    // No object owns the model yet, so it is freed by hand here. Once the result below is
    // constructed, its destructor frees both handles.
    library.modelFree(model);
    return unexpected(TranscribeCppError::failedCall(opened, QStringLiteral("session"),
                                                     QString::fromUtf8(library.statusString(opened))));
  }
  std::shared_ptr<TranscribeCppModel> result(new TranscribeCppModel(library, model, session));

  transcribe_capabilities capabilities;
  // Zeroed first, so a field the library's initializer leaves alone reads as null, zero or false
  // and not as stack garbage. The other parameter records are prepared the same way.
  std::memset(&capabilities, 0, sizeof capabilities);
  library.capabilitiesInit(&capabilities);
  // What the record holds is read whatever the call answers: its defaults stand for a model that
  // says nothing.
  (void)library.modelGetCapabilities(model, &capabilities);
  // A model that lists nothing leaves languages_ empty, which chosenLanguage takes as no
  // restriction.
  for (std::int32_t index = 0; capabilities.languages != nullptr && index < capabilities.n_languages; ++index) {
    if (capabilities.languages[index] == nullptr) {
      continue;
    }
    result->languages_.insert(QString::fromUtf8(capabilities.languages[index]));
  }
  result->supportsStreaming_ = capabilities.supports_streaming;
  result->detectsLanguage_ = capabilities.detects_language;
  return result;
}

TranscribeCppModel::TranscribeCppModel(const TranscribeLibrary& library, transcribe_model* model,
                                       transcribe_session* session)
    : library_(library), model_(model), session_(session) {}

TranscribeCppModel::~TranscribeCppModel() {
  // The session was opened on the model and points to it, so it has to go first.
  library_.sessionFree(session_);
  library_.modelFree(model_);
}

TranscribeCppError TranscribeCppModel::failure(transcribe_status status, const char* operation) const {
  return TranscribeCppError::failedCall(status, QString::fromLatin1(operation),
                                        QString::fromUtf8(library_.statusString(status)));
}

// Answers none, which reaches the library as a null pointer, when no language was named, when the
// automatic code was given, or when the model's list lacks the code. The match is exact: with a
// list of "en" and "de", "fr" and "en-US" both give none, while with an empty list either is
// passed on.
std::optional<QByteArray> TranscribeCppModel::chosenLanguage(const std::optional<QString>& languageCode) const {
  if (!languageCode || *languageCode == LanguageProfile::automaticCode) {
    return std::nullopt;
  }
  if (!languages_.empty() && !languages_.contains(*languageCode)) {
    return std::nullopt;
  }
  return languageCode->toUtf8();
}

Expected<TranscribeCppTranscript, TranscribeCppModel::Failure> TranscribeCppModel::transcribe(
    std::span<const float> samples, const std::optional<QString>& languageCode, std::stop_token cancellation) {
  std::optional<std::vector<float>> copy = transcribeCppSamples(samples);
  if (!copy) {
    return unexpected(Failure(TranscribeCppError::invalidInput()));
  }
  // Declared ahead of the run so that it is undone on each return below. The token is this
  // function's own parameter, so its address holds for the whole run.
  const transcribecppmodel::AbortCallbackInstalled abortCallback(
      library_, session_, cancellation.stop_possible() ? &cancellation : nullptr);

  transcribe_run_params parameters;
  std::memset(&parameters, 0, sizeof parameters);
  library_.runParamsInit(&parameters);
  const std::optional<QByteArray> language = chosenLanguage(languageCode);
  parameters.language = transcribecppmodel::optionalCString(language);

  const transcribe_status status =
      library_.run(session_, copy->data(), static_cast<std::int32_t>(copy->size()), &parameters);
  // Looked at before the general failure check, so that a stop the caller asked for comes back as
  // a cancellation and not as a failed run.
  if (status == TRANSCRIBE_STATUS_ABORTED) {
    return unexpected(Failure(CancellationError{}));
  }
  if (!transcribecppmodel::hasResult(status)) {
    return unexpected(Failure(failure(status, "run")));
  }
  // Text and words belong to the session and are replaced by its next run, so both are copied out
  // before returning.
  const char* fullText = library_.fullText(session_);
  TranscribeCppTranscript transcript;
  transcript.text = fullText == nullptr ? QString() : QString::fromUtf8(fullText).trimmed();
  transcript.words = words();
  return transcript;
}

std::vector<TranscriptWord> TranscribeCppModel::words() const {
  std::vector<TranscriptWord> result;
  const std::int32_t count = library_.nWords(session_);
  for (std::int32_t index = 0; index < count; ++index) {
    transcribe_word word;
    std::memset(&word, 0, sizeof word);
    library_.wordInit(&word);
    // A word that cannot be read is left out; the rest of the transcript still counts.
    if (library_.getWord(session_, index, &word) != TRANSCRIBE_STATUS_OK || word.text == nullptr) {
      continue;
    }
    // Whitespace other than line breaks is trimmed; a word of nothing else is dropped.
    QString text = QString::fromUtf8(word.text);
    qsizetype first = 0;
    qsizetype last = text.size();
    // A line break also ends the trimming, so " \n hi " becomes "\n hi" with its inner space kept.
    const auto isTrimmed = [](QChar character) { return character.isSpace() && character != u'\n' && character != u'\r'; };
    while (first < last && isTrimmed(text[first])) ++first;
    while (last > first && isTrimmed(text[last - 1])) --last;
    // A word of zero length in time passes; one that ends before it starts, or starts before zero,
    // is dropped.
    if (first == last || word.end_ms < word.start_ms || word.start_ms < 0) {
      continue;
    }
    // Milliseconds become seconds: a word from 1250 to 1600 is stored as 1.25 to 1.6.
    result.emplace_back(text.mid(first, last - first), static_cast<double>(word.start_ms) / 1000.0,
                        static_cast<double>(word.end_ms) / 1000.0, 1.0);
  }
  return result;
}

// Opens a session apart from the one transcribe uses and begins a stream on it, so the handle is
// ready for audio when it is returned. The caller owns it and must free it through the same
// library, before the model goes.
Expected<transcribe_session*, TranscribeCppError> TranscribeCppModel::makeStreamSession(
    const std::optional<QString>& languageCode) {
  transcribe_session* session = nullptr;
  const transcribe_status opened = library_.sessionInit(model_, nullptr, &session);
  if (opened != TRANSCRIBE_STATUS_OK || session == nullptr) {
    return unexpected(failure(opened, "stream session"));
  }
  transcribe_run_params runParameters;
  std::memset(&runParameters, 0, sizeof runParameters);
  library_.runParamsInit(&runParameters);
  transcribe_stream_params streamParameters;
  std::memset(&streamParameters, 0, sizeof streamParameters);
  library_.streamParamsInit(&streamParameters);
  const std::optional<QByteArray> language = chosenLanguage(languageCode);
  runParameters.language = transcribecppmodel::optionalCString(language);

  const transcribe_status begun = library_.streamBegin(session, &runParameters, &streamParameters);
  if (begun != TRANSCRIBE_STATUS_OK) {
    // The caller never sees this handle when the stream fails to begin, so it is freed here; the
    // error needs only the status.
    library_.sessionFree(session);
    return unexpected(failure(begun, "stream begin"));
  }
  return session;
}

}  // namespace pellumar
