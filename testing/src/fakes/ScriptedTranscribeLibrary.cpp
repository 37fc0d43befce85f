/*
 * Backs a table of transcribe.cpp entry points with scripted statuses, texts, words and
 * capabilities, so code written against the table runs without a model. The functions behind it
 * find the one live script through a global pointer and record a Call; statuses come from queues
 * kept per function, while words carry their own. Models and sessions are cell addresses with a
 * live flag, which exposes repeated frees and models freed before their sessions. Texts are lent
 * from the script's own storage, so the script must outlive their use.
 */
#include "pellumar/testing/fakes/ScriptedTranscribeLibrary.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace pellumar::testing {

namespace scriptedtranscribe {

std::mutex currentMutex;
ScriptedTranscribeLibrary* currentScript = nullptr;

// Ends the process when no script is live. The lock protects the pointer, not the script's
// contents, and the reference is good only as long as the script lives.
ScriptedTranscribeLibrary& current() {
  std::lock_guard guard(currentMutex);
  if (currentScript == nullptr) {
    std::fprintf(stderr, "A transcribe.cpp library call with no ScriptedTranscribeLibrary current\n");
    std::abort();
  }
  return *currentScript;
}

std::optional<QByteArray> textOrNone(const char* text) {
  if (text == nullptr) {
    return std::nullopt;
  }
  return QByteArray(text);
}

// The result points into the argument itself, so the argument must be something the script stores;
// a temporary would leave the pointer dangling. No text gives null, while an empty text gives a
// pointer to "".
const char* pointerOrNull(const std::optional<QByteArray>& text) { return text ? text->constData() : nullptr; }

}  // namespace scriptedtranscribe

using scriptedtranscribe::current;

// Makes this script the target of calls through the table until it is destroyed. A second script
// in that time aborts the process.
ScriptedTranscribeLibrary::ScriptedTranscribeLibrary() {
  std::lock_guard guard(scriptedtranscribe::currentMutex);
  if (scriptedtranscribe::currentScript != nullptr) {
    std::fprintf(stderr, "Only one ScriptedTranscribeLibrary may be current at a time\n");
    std::abort();
  }
  scriptedtranscribe::currentScript = this;
}

// No buffers need releasing by hand, because the entry points lend pointers to data that the
// script's members own.
ScriptedTranscribeLibrary::~ScriptedTranscribeLibrary() {
  std::lock_guard guard(scriptedtranscribe::currentMutex);
  scriptedtranscribe::currentScript = nullptr;
}

const TranscribeLibrary& ScriptedTranscribeLibrary::table() {
  // The entries are matched by position, so their order has to follow the members of
  // TranscribeLibrary.
  static const TranscribeLibrary entries{
      &initBackendsDefault, &logSet,           &modelLoadFile,   &sessionInit,      &capabilitiesInit,
      &modelGetCapabilities, &runParamsInit,   &setAbortCallback, &run,             &fullText,
      &nWords,              &wordInit,         &getWord,         &streamParamsInit, &streamBegin,
      &streamUpdateInit,    &streamFeed,       &streamFinalize,  &streamTextInit,   &streamGetText,
      &statusString,        &sessionFree,      &modelFree,
  };
  return entries;
}

// Status 13, for example, reads "scripted status 13". Tests can call this to get the text that
// statusString() will hand out.
QByteArray ScriptedTranscribeLibrary::statusText(transcribe_status status) {
  return "scripted status " + QByteArray::number(status);
}

// Statuses are used up one per call, and an empty queue means OK. To make only the second call of
// a function fail, queue OK first and then the failure.
void ScriptedTranscribeLibrary::queueStatus(Function function, transcribe_status status) {
  std::lock_guard guard(mutex_);
  statuses_[function].push_back(status);
}

// Makes one coming call report OK yet hand back a null handle; repeated calls add up. Only
// modelLoadFile() and sessionInit() look at this count.
void ScriptedTranscribeLibrary::answerNullHandle(Function function) {
  std::lock_guard guard(mutex_);
  ++nullHandles_[function];
}

void ScriptedTranscribeLibrary::setCapabilities(std::vector<std::optional<QByteArray>> languages,
                                                bool supportsStreaming, bool detectsLanguage, bool nullArray) {
  std::lock_guard guard(mutex_);
  languages_ = std::move(languages);
  // Rebuilt after languages_ has its new contents, because the pointers lead into those strings. A
  // language without text becomes a null entry. Arrays handed out by modelGetCapabilities() before
  // this must no longer be used.
  languagePointers_.clear();
  for (const std::optional<QByteArray>& language : languages_) {
    languagePointers_.push_back(scriptedtranscribe::pointerOrNull(language));
  }
  supportsStreaming_ = supportsStreaming;
  detectsLanguage_ = detectsLanguage;
  nullLanguageArray_ = nullArray;
}

// Pointers that fullText() returned earlier must not be used after this, since the text behind
// them is replaced.
void ScriptedTranscribeLibrary::setFullText(std::optional<QByteArray> text) {
  std::lock_guard guard(mutex_);
  fullText_ = std::move(text);
}

void ScriptedTranscribeLibrary::setWords(std::vector<Word> words) {
  std::lock_guard guard(mutex_);
  words_ = std::move(words);
}

void ScriptedTranscribeLibrary::queueStreamText(StreamText text) {
  std::lock_guard guard(mutex_);
  streamTexts_.push_back(std::move(text));
}

std::vector<ScriptedTranscribeLibrary::Call> ScriptedTranscribeLibrary::calls() const {
  std::lock_guard guard(mutex_);
  return calls_;
}

std::vector<ScriptedTranscribeLibrary::Call> ScriptedTranscribeLibrary::callsOf(Function function) const {
  std::lock_guard guard(mutex_);
  std::vector<Call> result;
  std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(result),
               [function](const Call& call) { return call.function == function; });
  return result;
}

// Gives just the function of each call, in call order, so a test can compare a whole sequence at
// once.
std::vector<ScriptedTranscribeLibrary::Function> ScriptedTranscribeLibrary::functions() const {
  std::lock_guard guard(mutex_);
  std::vector<Function> result;
  for (const Call& call : calls_) {
    result.push_back(call.function);
  }
  return result;
}

int ScriptedTranscribeLibrary::count(Function function) const { return static_cast<int>(callsOf(function).size()); }

int ScriptedTranscribeLibrary::badFrees() const {
  std::lock_guard guard(mutex_);
  return badFrees_;
}

// Freed models stay in the map with a false flag, so the flags are counted and not the entries.
int ScriptedTranscribeLibrary::liveModels() const {
  std::lock_guard guard(mutex_);
  return static_cast<int>(std::count_if(models_.begin(), models_.end(), [](const auto& entry) { return entry.second; }));
}

int ScriptedTranscribeLibrary::liveSessions() const {
  std::lock_guard guard(mutex_);
  return static_cast<int>(
      std::count_if(sessions_.begin(), sessions_.end(), [](const auto& entry) { return entry.second; }));
}

// The caller must hold mutex_. Looking up a function that was not scripted creates an empty queue,
// which gives OK.
transcribe_status ScriptedTranscribeLibrary::nextStatus(Function function) {
  std::deque<transcribe_status>& queued = statuses_[function];
  if (queued.empty()) {
    return TRANSCRIBE_STATUS_OK;
  }
  const transcribe_status status = queued.front();
  queued.pop_front();
  return status;
}

// The whole job for functions that need only a status and a log entry. It takes mutex_ itself, so
// it must be called without the lock, and one lock spans both steps so that statuses are used up
// in the order the calls are logged.
transcribe_status ScriptedTranscribeLibrary::record(Call call) {
  std::lock_guard guard(mutex_);
  call.status = nextStatus(call.function);
  calls_.push_back(call);
  return call.status;
}

transcribe_status ScriptedTranscribeLibrary::initBackendsDefault() {
  return current().record(Call(Function::initBackendsDefault));
}

// The callback is neither stored nor called; the record just says whether one was given.
void ScriptedTranscribeLibrary::logSet(transcribe_log_callback callback, void*) {
  Call call(Function::logSet);
  call.callbackSet = callback != nullptr;
  (void)current().record(call);
}

transcribe_status ScriptedTranscribeLibrary::modelLoadFile(const char* path, const transcribe_model_params* params,
                                                           transcribe_model** outModel) {
  ScriptedTranscribeLibrary& script = current();
  std::lock_guard guard(script.mutex_);
  Call call(Function::modelLoadFile);
  call.path = QByteArray(path);
  call.nullParameters = params == nullptr;
  // The output is set to null right after this, so a failed load hands back no handle. outModel
  // itself must not be null.
  call.status = script.nextStatus(Function::modelLoadFile);
  *outModel = nullptr;
  if (call.status == TRANSCRIBE_STATUS_OK) {
    // A null handle is used up only when the status is OK. With one failure and one null handle
    // queued, the first load fails, the second reports OK with null, and the third gets a model.
    if (script.nullHandles_[Function::modelLoadFile] > 0) {
      --script.nullHandles_[Function::modelLoadFile];
    } else {
      // The cell's address is the handle, and nothing is read through it. The container has to
      // keep addresses stable as it grows.
      script.modelCells_.emplace_back();
      *outModel = reinterpret_cast<transcribe_model*>(&script.modelCells_.back());
      script.models_[*outModel] = true;
    }
  }
  call.model = *outModel;
  script.calls_.push_back(call);
  return call.status;
}

transcribe_status ScriptedTranscribeLibrary::sessionInit(transcribe_model* model,
                                                         const transcribe_session_params* params,
                                                         transcribe_session** outSession) {
  ScriptedTranscribeLibrary& script = current();
  std::lock_guard guard(script.mutex_);
  Call call(Function::sessionInit);
  call.model = model;
  call.nullParameters = params == nullptr;
  call.status = script.nextStatus(Function::sessionInit);
  *outSession = nullptr;
  if (call.status == TRANSCRIBE_STATUS_OK) {
    if (script.nullHandles_[Function::sessionInit] > 0) {
      --script.nullHandles_[Function::sessionInit];
    } else {
      script.sessionCells_.emplace_back();
      *outSession = reinterpret_cast<transcribe_session*>(&script.sessionCells_.back());
      script.sessions_[*outSession] = true;
      // Remembers which model the session was opened on, so that modelFree() can find sessions
      // still open on it.
      script.sessionModels_[*outSession] = model;
    }
  }
  call.session = *outSession;
  script.calls_.push_back(call);
  return call.status;
}

void ScriptedTranscribeLibrary::capabilitiesInit(transcribe_capabilities* capabilities) {
  (void)current().record(Call(Function::capabilitiesInit));
  capabilities->n_languages = 0;
  capabilities->languages = nullptr;
  capabilities->supports_streaming = false;
  capabilities->detects_language = false;
}

transcribe_status ScriptedTranscribeLibrary::modelGetCapabilities(const transcribe_model* model,
                                                                  transcribe_capabilities* capabilities) {
  ScriptedTranscribeLibrary& script = current();
  std::lock_guard guard(script.mutex_);
  Call call(Function::modelGetCapabilities);
  call.model = model;
  call.status = script.nextStatus(Function::modelGetCapabilities);
  script.calls_.push_back(call);
  // Filled in even when the queued status is a failure, so the caller has to go by the status. The
  // count does not depend on the array: with three languages and a null array requested, the
  // caller sees 3 and a null pointer.
  capabilities->n_languages = static_cast<std::int32_t>(script.languagePointers_.size());
  capabilities->languages = script.nullLanguageArray_ ? nullptr : script.languagePointers_.data();
  capabilities->supports_streaming = script.supportsStreaming_;
  capabilities->detects_language = script.detectsLanguage_;
  return call.status;
}

void ScriptedTranscribeLibrary::runParamsInit(transcribe_run_params* params) {
  (void)current().record(Call(Function::runParamsInit));
  params->language = nullptr;
  params->n_threads = 0;
}

void ScriptedTranscribeLibrary::setAbortCallback(transcribe_session* session, transcribe_abort_callback callback,
                                                 void* userData) {
  ScriptedTranscribeLibrary& script = current();
  std::lock_guard guard(script.mutex_);
  Call call(Function::setAbortCallback);
  call.session = session;
  call.callbackSet = callback != nullptr;
  script.calls_.push_back(call);
  // Null removes the session's callback. A stored one stays until it is replaced or removed, and
  // sessionFree() does not remove it, so userData has to stay valid for as long as run() may use
  // it.
  if (callback == nullptr) {
    script.abortCallbacks_.erase(session);
  } else {
    script.abortCallbacks_[session] = {callback, userData};
  }
}

// The run asks the installed abort callback once, as the decoder does between its steps, and
// answers 13 when it says stop; otherwise the queued status.
transcribe_status ScriptedTranscribeLibrary::run(transcribe_session* session, const float* samples,
                                                 std::int32_t sampleCount, const transcribe_run_params* params) {
  ScriptedTranscribeLibrary& script = current();
  Call call(Function::run);
  call.session = session;
  call.samplePointer = samples;
  call.sampleCount = sampleCount;
  // The copy stays readable after the caller's buffer is gone, while samplePointer shows which
  // buffer was passed. The count must not be negative or larger than the buffer.
  call.samples.assign(samples, samples + sampleCount);
  call.nullParameters = params == nullptr;
  if (params != nullptr) {
    call.language = scriptedtranscribe::textOrNone(params->language);
  }
  std::optional<std::pair<transcribe_abort_callback, void*>> callback;
  {
    std::lock_guard guard(script.mutex_);
    const auto found = script.abortCallbacks_.find(session);
    if (found != script.abortCallbacks_.end()) {
      // Copied out so that the callback below runs without the lock. It may then call back into
      // the script, which would deadlock if mutex_ were held.
      callback = found->second;
    }
  }
  call.callbackSet = callback.has_value();
  // With no callback installed this is false and nothing is called.
  call.abortAnswer = callback && callback->first(callback->second);
  std::lock_guard guard(script.mutex_);
  // A queued status is used up even if the run is then aborted. With one failure queued, an
  // aborted run returns the aborted status and the next run, if not aborted, gets OK.
  call.status = script.nextStatus(Function::run);
  if (call.abortAnswer) {
    call.status = TRANSCRIBE_STATUS_ABORTED;
  }
  script.calls_.push_back(call);
  return call.status;
}

// The session is recorded but does not select the text; all sessions share one. The pointer is
// lent until setFullText() is next called.
const char* ScriptedTranscribeLibrary::fullText(const transcribe_session* session) {
  ScriptedTranscribeLibrary& script = current();
  std::lock_guard guard(script.mutex_);
  Call call(Function::fullText);
  call.session = session;
  script.calls_.push_back(call);
  return scriptedtranscribe::pointerOrNull(script.fullText_);
}

std::int32_t ScriptedTranscribeLibrary::nWords(const transcribe_session* session) {
  ScriptedTranscribeLibrary& script = current();
  std::lock_guard guard(script.mutex_);
  Call call(Function::nWords);
  call.session = session;
  script.calls_.push_back(call);
  return static_cast<std::int32_t>(script.words_.size());
}

void ScriptedTranscribeLibrary::wordInit(transcribe_word* word) {
  (void)current().record(Call(Function::wordInit));
  word->text = nullptr;
  word->start_ms = 0;
  word->end_ms = 0;
  word->confidence = 0.0f;
}

transcribe_status ScriptedTranscribeLibrary::getWord(const transcribe_session* session, std::int32_t index,
                                                     transcribe_word* word) {
  ScriptedTranscribeLibrary& script = current();
  std::lock_guard guard(script.mutex_);
  Call call(Function::getWord);
  call.session = session;
  call.index = index;
  // With three words, indexes 0 to 2 are valid, while -1 and 3 give the out-of-range status and
  // leave the caller's word unchanged.
  if (index < 0 || index >= static_cast<std::int32_t>(script.words_.size())) {
    call.status = TRANSCRIBE_STATUS_INDEX_OUT_OF_RANGE;
  } else {
    const Word& scripted = script.words_[static_cast<std::size_t>(index)];
    // The status belongs to the word, so one word can fail among good ones. Statuses queued for
    // getWord through queueStatus() are not used here.
    call.status = scripted.status;
    if (call.status == TRANSCRIBE_STATUS_OK) {
      word->text = scriptedtranscribe::pointerOrNull(scripted.text);
      word->start_ms = scripted.startMs;
      word->end_ms = scripted.endMs;
      // The same for every word, so it cannot be used to tell scripted words apart.
      word->confidence = 0.5f;
    }
  }
  script.calls_.push_back(call);
  return call.status;
}

void ScriptedTranscribeLibrary::streamParamsInit(transcribe_stream_params* params) {
  (void)current().record(Call(Function::streamParamsInit));
  params->window_ms = 30000;
  params->stable_lag_ms = 1000;
}

transcribe_status ScriptedTranscribeLibrary::streamBegin(transcribe_session* session,
                                                         const transcribe_run_params* runParams,
                                                         const transcribe_stream_params* streamParams) {
  Call call(Function::streamBegin);
  call.session = session;
  // One flag covers both arguments: it is true if either is missing.
  call.nullParameters = runParams == nullptr || streamParams == nullptr;
  if (runParams != nullptr) {
    call.language = scriptedtranscribe::textOrNone(runParams->language);
  }
  return current().record(call);
}

void ScriptedTranscribeLibrary::streamUpdateInit(transcribe_stream_update* update) {
  (void)current().record(Call(Function::streamUpdateInit));
  update->audio_ms = 0;
  update->n_stable_words = 0;
  update->stable_changed = false;
}

// The update is not written to, so it keeps the values the caller had in it, such as those from
// streamUpdateInit().
transcribe_status ScriptedTranscribeLibrary::streamFeed(transcribe_session* session, const float* samples,
                                                        std::int32_t sampleCount, transcribe_stream_update*) {
  Call call(Function::streamFeed);
  call.session = session;
  call.samplePointer = samples;
  call.sampleCount = sampleCount;
  call.samples.assign(samples, samples + sampleCount);
  return current().record(call);
}

transcribe_status ScriptedTranscribeLibrary::streamFinalize(transcribe_session* session, transcribe_stream_update*) {
  Call call(Function::streamFinalize);
  call.session = session;
  return current().record(call);
}

void ScriptedTranscribeLibrary::streamTextInit(transcribe_stream_text* text) {
  (void)current().record(Call(Function::streamTextInit));
  text->stable = nullptr;
  text->tentative = nullptr;
}

transcribe_status ScriptedTranscribeLibrary::streamGetText(const transcribe_session* session,
                                                           transcribe_stream_text* text) {
  ScriptedTranscribeLibrary& script = current();
  std::lock_guard guard(script.mutex_);
  Call call(Function::streamGetText);
  call.session = session;
  call.status = script.nextStatus(Function::streamGetText);
  // Moves on to the next text even when the status is a failure, so a failed call uses one up.
  // Once the queue is empty the last text repeats. Pointers from an earlier call go bad when the
  // text is replaced.
  if (!script.streamTexts_.empty()) {
    script.currentStreamText_ = std::move(script.streamTexts_.front());
    script.streamTexts_.pop_front();
  }
  if (call.status == TRANSCRIBE_STATUS_OK) {
    text->stable = scriptedtranscribe::pointerOrNull(script.currentStreamText_.stable);
    text->tentative = scriptedtranscribe::pointerOrNull(script.currentStreamText_.tentative);
  }
  script.calls_.push_back(call);
  return call.status;
}

const char* ScriptedTranscribeLibrary::statusString(transcribe_status status) {
  ScriptedTranscribeLibrary& script = current();
  std::lock_guard guard(script.mutex_);
  Call call(Function::statusString);
  // This is the status being asked about, not one taken from a queue.
  call.status = status;
  script.calls_.push_back(call);
  // Stored so that the pointer outlives this call, which a temporary would not. Asking again for
  // the same status finds the existing entry and returns the same text.
  auto [entry, inserted] = script.statusTexts_.try_emplace(status, statusText(status));
  return entry->second.constData();
}

// The flag is cleared but the entry stays, so freeing a session twice, or freeing null or an
// unknown handle, counts as a bad free.
void ScriptedTranscribeLibrary::sessionFree(transcribe_session* session) {
  ScriptedTranscribeLibrary& script = current();
  std::lock_guard guard(script.mutex_);
  Call call(Function::sessionFree);
  call.session = session;
  script.calls_.push_back(call);
  const auto found = script.sessions_.find(session);
  if (found == script.sessions_.end() || !found->second) {
    ++script.badFrees_;
    return;
  }
  found->second = false;
}

void ScriptedTranscribeLibrary::modelFree(transcribe_model* model) {
  ScriptedTranscribeLibrary& script = current();
  std::lock_guard guard(script.mutex_);
  Call call(Function::modelFree);
  call.model = model;
  script.calls_.push_back(call);
  const auto found = script.models_.find(model);
  // A repeated or unknown free returns here, so it counts once and its sessions are not looked at.
  if (found == script.models_.end() || !found->second) {
    ++script.badFrees_;
    return;
  }
  // Sessions go before the model they were opened on.
  for (const auto& [session, owner] : script.sessionModels_) {
    // Each session still open on the model adds one bad free: two live sessions add 2. The model
    // is marked as freed all the same, and the sessions stay live until they are freed themselves.
    if (owner == model && script.sessions_[session]) {
      ++script.badFrees_;
    }
  }
  found->second = false;
}

}  // namespace pellumar::testing
