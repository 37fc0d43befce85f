/*
 * Backs a table of C-style Parakeet entry points with answers queued beforehand, so callers of the
 * table run without a real model. The functions behind the table receive no object, so they reach
 * the single live script through a global pointer, record a Call with its arguments, and then
 * answer from the script's queues and settings. Strings, logits, contexts and streams are tracked
 * from handing out to freeing, which lets a test count leaks and bad frees. The script has to
 * exist before the first call through the table and outlive the last one.
 */
#include "pellumar/testing/fakes/ScriptedParakeetLibrary.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace pellumar::testing {

namespace scriptedparakeet {

// Guards the pointer alone; the contents of the script it points to are guarded by that script's
// own mutex_.
std::mutex currentMutex;
ScriptedParakeetLibrary* currentScript = nullptr;

// With no live script the process ends with a message, so callers need no null check. The lock is
// released on return, so calls in progress must end before the script is destroyed.
ScriptedParakeetLibrary& current() {
  std::lock_guard guard(currentMutex);
  if (currentScript == nullptr) {
    std::fprintf(stderr, "A Parakeet library call with no ScriptedParakeetLibrary current\n");
    std::abort();
  }
  return *currentScript;
}

// Copies the text, because the caller's pointer may not outlast the call, and keeps null apart
// from empty: null gives nullopt, while "" gives an empty QByteArray.
std::optional<QByteArray> textOrNone(const char* text) {
  if (text == nullptr) {
    return std::nullopt;
  }
  return QByteArray(text);
}

}  // namespace scriptedparakeet

// Counts a call as inside the library for as long as it runs, and gives other threads a moment
// to come in beside it, so that calls a lock fails to keep apart are seen together.
struct ScriptedParakeetLibrary::Entry {
  explicit Entry(ScriptedParakeetLibrary& script) : script(script) {
    const int now = ++script.inside_;
    int seen = script.maximumInside_.load();
    // Raises the maximum without a lock. A failed exchange reloads seen with the stored value, so
    // if now is 2 and another thread has meanwhile stored 3, the loop ends and 3 stands.
    while (now > seen && !script.maximumInside_.compare_exchange_weak(seen, now)) {
    }
    for (int turn = 0; turn < 8; ++turn) {
      std::this_thread::yield();
    }
  }
  ~Entry() { --script.inside_; }
  ScriptedParakeetLibrary& script;
};

// A script is current from construction to destruction. Building a second one in that time aborts,
// since a call through the table could not tell which of the two it is meant for.
ScriptedParakeetLibrary::ScriptedParakeetLibrary() {
  std::lock_guard guard(scriptedparakeet::currentMutex);
  if (scriptedparakeet::currentScript != nullptr) {
    std::fprintf(stderr, "Only one ScriptedParakeetLibrary may be current at a time\n");
    std::abort();
  }
  scriptedparakeet::currentScript = this;
}

// Releases the buffers that callers did not free, so a test that provokes a leak does not leak
// itself. Contexts and streams need no such step, because their handles are addresses of cells the
// script owns.
ScriptedParakeetLibrary::~ScriptedParakeetLibrary() {
  std::lock_guard guard(scriptedparakeet::currentMutex);
  scriptedparakeet::currentScript = nullptr;
  for (auto& [pointer, text] : liveStrings_) {
    delete[] pointer;
  }
  for (auto& [pointer, values] : liveLogits_) {
    delete[] pointer;
  }
}

// The entries are matched by position, so their order has to follow the members of
// ParakeetLibrary. The table holds no script, so the same one serves each script in turn.
const ParakeetLibrary& ScriptedParakeetLibrary::table() {
  static const ParakeetLibrary entries{
      &load,
      &freeContext,
      &lastError,
      &freeString,
      &transcribePcm,
      &transcribePcmLang,
      &transcribePcmBatchJson,
      &transcribePcmBatchJsonLang,
      &transcribePcmNbestJson,
      &rankedReadingLimit,
      &transcribePcmLogits,
      &freeLogits,
      &streamBegin,
      &streamBeginLang,
      &streamFeedJson,
      &streamFinalizeJson,
      &streamFree,
  };
  return entries;
}

// Each function has its own first-in, first-out queue, so the order of queueing matters only among
// answers for the same function.
void ScriptedParakeetLibrary::queue(Function function, Answer answer) {
  std::lock_guard guard(mutex_);
  answers_[function].push_back(std::move(answer));
}

void ScriptedParakeetLibrary::queueLogits(LogitsAnswer answer) {
  std::lock_guard guard(mutex_);
  logitsAnswers_.push_back(std::move(answer));
}

// Makes one coming load return null; several refusals are used up one per load. A given text
// becomes the last error, while nullopt leaves the earlier error standing.
void ScriptedParakeetLibrary::refuseNextLoad(std::optional<QByteArray> lastError) {
  std::lock_guard guard(mutex_);
  loadRefusals_.push_back(std::move(lastError));
}

// streamBegin() and streamBeginLang() draw on the same refusals, so whichever is called next uses
// this one.
void ScriptedParakeetLibrary::refuseNextStreamBegin(std::optional<QByteArray> lastError) {
  std::lock_guard guard(mutex_);
  streamRefusals_.push_back(std::move(lastError));
}

void ScriptedParakeetLibrary::setLastError(std::optional<QByteArray> lastError) {
  std::lock_guard guard(mutex_);
  lastError_ = std::move(lastError);
}

std::vector<ScriptedParakeetLibrary::Call> ScriptedParakeetLibrary::calls() const {
  std::lock_guard guard(mutex_);
  return calls_;
}

std::vector<ScriptedParakeetLibrary::Call> ScriptedParakeetLibrary::callsOf(Function function) const {
  std::lock_guard guard(mutex_);
  std::vector<Call> matching;
  for (const Call& call : calls_) {
    if (call.function == function) {
      matching.push_back(call);
    }
  }
  return matching;
}

// callsOf() takes the lock itself, so it must not be held here.
int ScriptedParakeetLibrary::count(Function function) const { return static_cast<int>(callsOf(function).size()); }

// Counts the calls that found no queued answer, for strings and logits alike. A test that expects
// full scripting can check that this is zero.
int ScriptedParakeetLibrary::unscriptedCalls() const {
  std::lock_guard guard(mutex_);
  return unscripted_;
}

// Keeps the order of handing out and includes strings freed since. freedStrings() follows the
// order of freeing, so the two lists agree item by item only when strings are freed in the order
// they came.
std::vector<QByteArray> ScriptedParakeetLibrary::handedOutStrings() const {
  std::lock_guard guard(mutex_);
  return handedOut_;
}

std::vector<QByteArray> ScriptedParakeetLibrary::freedStrings() const {
  std::lock_guard guard(mutex_);
  return freed_;
}

int ScriptedParakeetLibrary::unfreedStrings() const {
  std::lock_guard guard(mutex_);
  return static_cast<int>(liveStrings_.size());
}

int ScriptedParakeetLibrary::badFrees() const {
  std::lock_guard guard(mutex_);
  return badFrees_;
}

int ScriptedParakeetLibrary::unfreedLogits() const {
  std::lock_guard guard(mutex_);
  return static_cast<int>(liveLogits_.size());
}

// Freed contexts stay in the map with a false flag, so the flags are counted and not the size of
// the map.
int ScriptedParakeetLibrary::liveContexts() const {
  std::lock_guard guard(mutex_);
  int live = 0;
  for (const auto& [handle, isLive] : contexts_) {
    live += isLive ? 1 : 0;
  }
  return live;
}

int ScriptedParakeetLibrary::liveStreams() const {
  std::lock_guard guard(mutex_);
  int live = 0;
  for (const auto& [handle, isLive] : streams_) {
    live += isLive ? 1 : 0;
  }
  return live;
}

// One function at a time can be gated, and a second call replaces the first. Nobody is woken here,
// so open the gate before closing it for a different function.
void ScriptedParakeetLibrary::closeGate(Function function) {
  std::lock_guard guard(mutex_);
  gated_ = function;
}

void ScriptedParakeetLibrary::openGate() {
  {
    std::lock_guard guard(mutex_);
    // Changed under the lock, so that a call cannot test the gate, miss the change and then sleep
    // through the notification.
    gated_.reset();
  }
  gateChanged_.notify_all();
}

int ScriptedParakeetLibrary::heldCalls() const {
  std::lock_guard guard(mutex_);
  return held_;
}

// The common path of the entry points that hand out a string the caller must free. It waits at the
// gate, records the call and then takes the next answer, so a held call shows in heldCalls() but
// not yet in calls().
char* ScriptedParakeetLibrary::answerString(Call call) {
  // The Entry is built before the lock is taken. After it, the script's own mutex would keep
  // callers apart, and maximumInside_ could not rise above 1 even when the code under test fails
  // to serialize its calls.
  Entry entry(*this);
  std::unique_lock guard(mutex_);
  const Function function = call.function;
  if (gated_ == function) {
    ++held_;
    // Waiting gives up mutex_, so a test can read heldCalls() and open the gate in the meantime.
    // The predicate guards against spurious wakeups.
    gateChanged_.wait(guard, [&] { return gated_ != function; });
    --held_;
  }
  calls_.push_back(std::move(call));
  // Indexing creates an empty queue for a function that was not scripted. Such a call returns null
  // and leaves the last error as it was.
  auto& queued = answers_[function];
  if (queued.empty()) {
    ++unscripted_;
    return nullptr;
  }
  Answer answer = std::move(queued.front());
  queued.pop_front();
  // The error is stored whether or not there is a text. An answer without one keeps the older
  // error, which lastError() will then report.
  if (answer.lastError) {
    lastError_ = answer.lastError;
  }
  if (!answer.text) {
    return nullptr;
  }
  // The extra byte takes the terminating zero that QByteArray keeps behind its data, so "abc"
  // needs 4 bytes. Each answer gets its own buffer, because freeString() identifies strings by
  // address and releases them with delete[].
  char* text = new char[static_cast<size_t>(answer.text->size()) + 1];
  std::memcpy(text, answer.text->constData(), static_cast<size_t>(answer.text->size()) + 1);
  liveStrings_[text] = *answer.text;
  handedOut_.push_back(*answer.text);
  return text;
}

// Serves both ways of beginning a stream. The call is recorded before a refusal is looked for, so
// refused attempts appear in calls() too. The gate has no effect here.
parakeet_capi_stream* ScriptedParakeetLibrary::beginStream(Call call) {
  Entry entry(*this);
  std::lock_guard guard(mutex_);
  const void* context = call.context;
  calls_.push_back(std::move(call));
  if (!streamRefusals_.empty()) {
    if (streamRefusals_.front()) {
      lastError_ = streamRefusals_.front();
    }
    streamRefusals_.pop_front();
    return nullptr;
  }
  // The address of a new cell serves as the handle, and nothing is read through it. The container
  // has to keep addresses stable as it grows, or the handles given out earlier would no longer
  // match their cells.
  streamCells_.emplace_back();
  auto* stream = reinterpret_cast<parakeet_capi_stream*>(&streamCells_.back());
  streams_[stream] = true;
  streamContexts_[stream] = context;
  // The lock has been held since the call was added, so the last record is still this one.
  calls_.back().stream = stream;
  return stream;
}

parakeet_capi_context* ScriptedParakeetLibrary::load(const char* modelPath) {
  ScriptedParakeetLibrary& script = scriptedparakeet::current();
  Entry entry(script);
  std::lock_guard guard(script.mutex_);
  Call call{Function::load};
  // A null path is recorded as an empty one, since QByteArray accepts a null pointer.
  call.modelPath = QByteArray(modelPath);
  if (!script.loadRefusals_.empty()) {
    if (script.loadRefusals_.front()) {
      script.lastError_ = script.loadRefusals_.front();
    }
    script.loadRefusals_.pop_front();
    script.calls_.push_back(std::move(call));
    return nullptr;
  }
  script.contextCells_.emplace_back();
  auto* context = reinterpret_cast<parakeet_capi_context*>(&script.contextCells_.back());
  script.contexts_[context] = true;
  call.context = context;
  script.calls_.push_back(std::move(call));
  return context;
}

// The entry is kept with its flag cleared instead of being erased. A second free of the same
// context, an unknown handle and null all count as bad frees, and the call is recorded in each
// case.
void ScriptedParakeetLibrary::freeContext(parakeet_capi_context* context) {
  ScriptedParakeetLibrary& script = scriptedparakeet::current();
  Entry entry(script);
  std::lock_guard guard(script.mutex_);
  script.calls_.push_back(Call{Function::free, context});
  auto found = script.contexts_.find(context);
  if (found == script.contexts_.end() || !found->second) {
    ++script.badFrees_;
    return;
  }
  found->second = false;
}

// The context is recorded but does not select the error: there is one last error for the whole
// script. The pointer leads into the script's storage, so the caller has to copy the text before
// the error is next replaced.
const char* ScriptedParakeetLibrary::lastError(parakeet_capi_context* context) {
  ScriptedParakeetLibrary& script = scriptedparakeet::current();
  Entry entry(script);
  std::lock_guard guard(script.mutex_);
  script.calls_.push_back(Call{Function::lastError, context});
  return script.lastError_ ? script.lastError_->constData() : nullptr;
}

// Looks the address up before touching it, so a repeated free, a foreign pointer or null raises
// badFrees_ and nothing is deleted. The text compared by tests comes from the stored copy, not
// from the caller's buffer.
void ScriptedParakeetLibrary::freeString(char* text) {
  ScriptedParakeetLibrary& script = scriptedparakeet::current();
  Entry entry(script);
  std::lock_guard guard(script.mutex_);
  script.calls_.push_back(Call{Function::freeString});
  auto found = script.liveStrings_.find(text);
  if (found == script.liveStrings_.end()) {
    ++script.badFrees_;
    return;
  }
  script.freed_.push_back(found->second);
  script.liveStrings_.erase(found);
  delete[] text;
}

char* ScriptedParakeetLibrary::transcribePcm(parakeet_capi_context* context, const float* samples,
                                             std::int32_t sampleCount, std::int32_t sampleRate, std::int32_t flags) {
  Call call{Function::transcribePcm, context};
  // Only the address is kept, not the audio. It can be compared with the buffer passed in, but
  // must not be read after that buffer is gone.
  call.samples = samples;
  call.sampleCount = sampleCount;
  call.sampleRate = sampleRate;
  call.flags = flags;
  return scriptedparakeet::current().answerString(std::move(call));
}

char* ScriptedParakeetLibrary::transcribePcmLang(parakeet_capi_context* context, const float* samples,
                                                 std::int32_t sampleCount, std::int32_t sampleRate,
                                                 std::int32_t flags, const char* language) {
  Call call{Function::transcribePcmLang, context};
  call.samples = samples;
  call.sampleCount = sampleCount;
  call.sampleRate = sampleRate;
  call.flags = flags;
  call.language = scriptedparakeet::textOrNone(language);
  return scriptedparakeet::current().answerString(std::move(call));
}

namespace scriptedparakeet {

ScriptedParakeetLibrary::Call batchCall(ScriptedParakeetLibrary::Function function, parakeet_capi_context* context,
                                        const float* samples, const std::int32_t* sampleCounts,
                                        std::int32_t batchSize, std::int32_t sampleRate, std::int32_t flags) {
  ScriptedParakeetLibrary::Call call{function, context};
  call.samples = samples;
  call.batchSize = batchSize;
  call.sampleRate = sampleRate;
  call.flags = flags;
  if (sampleCounts != nullptr) {
    // The counts are copied, so they outlast the caller's array. A negative batch size is recorded
    // as given but copies nothing: -1 becomes a length of 0 instead of a range that ends before it
    // starts.
    call.sampleCounts.assign(sampleCounts, sampleCounts + std::max(batchSize, 0));
  }
  return call;
}

}  // namespace scriptedparakeet

char* ScriptedParakeetLibrary::transcribePcmBatchJson(parakeet_capi_context* context, const float* samples,
                                                      const std::int32_t* sampleCounts, std::int32_t batchSize,
                                                      std::int32_t sampleRate, std::int32_t flags) {
  return scriptedparakeet::current().answerString(scriptedparakeet::batchCall(
      Function::transcribePcmBatchJson, context, samples, sampleCounts, batchSize, sampleRate, flags));
}

char* ScriptedParakeetLibrary::transcribePcmBatchJsonLang(parakeet_capi_context* context, const float* samples,
                                                          const std::int32_t* sampleCounts, std::int32_t batchSize,
                                                          std::int32_t sampleRate, std::int32_t flags,
                                                          const char* language) {
  Call call = scriptedparakeet::batchCall(Function::transcribePcmBatchJsonLang, context, samples, sampleCounts,
                                          batchSize, sampleRate, flags);
  call.language = scriptedparakeet::textOrNone(language);
  return scriptedparakeet::current().answerString(std::move(call));
}

// Answers from a setting, not a queue, so repeated calls give the same limit until
// setRankedReadingLimit() changes it.
std::int32_t ScriptedParakeetLibrary::rankedReadingLimit(parakeet_capi_context* context) {
  ScriptedParakeetLibrary& script = scriptedparakeet::current();
  Entry entry(script);
  std::lock_guard guard(script.mutex_);
  script.calls_.push_back(Call{Function::rankedReadingLimit, context});
  return script.rankedReadingLimit_;
}

void ScriptedParakeetLibrary::setRankedReadingLimit(std::int32_t limit) {
  std::lock_guard guard(mutex_);
  rankedReadingLimit_ = limit;
}

char* ScriptedParakeetLibrary::transcribePcmNbestJson(parakeet_capi_context* context, const float* samples,
                                                      std::int32_t sampleCount, std::int32_t sampleRate,
                                                      std::int32_t beamSize, std::int32_t hypothesisCount,
                                                      std::int32_t normalizeScores, const char* language) {
  Call call{Function::transcribePcmNbestJson, context};
  call.samples = samples;
  call.sampleCount = sampleCount;
  call.sampleRate = sampleRate;
  call.beamSize = beamSize;
  call.hypothesisCount = hypothesisCount;
  call.normalizeScores = normalizeScores;
  call.language = scriptedparakeet::textOrNone(language);
  return scriptedparakeet::current().answerString(std::move(call));
}

// Has its own queue instead of going through answerString(), because the result is a status with
// output arguments. The gate therefore does not hold it.
std::int32_t ScriptedParakeetLibrary::transcribePcmLogits(parakeet_capi_context* context, const float* samples,
                                                          std::int32_t sampleCount, std::int32_t sampleRate,
                                                          float** logits, std::int32_t* frameCount,
                                                          std::int32_t* valuesPerFrame) {
  ScriptedParakeetLibrary& script = scriptedparakeet::current();
  Entry entry(script);
  std::lock_guard guard(script.mutex_);
  Call call{Function::transcribePcmLogits, context};
  call.samples = samples;
  call.sampleCount = sampleCount;
  call.sampleRate = sampleRate;
  script.calls_.push_back(std::move(call));
  // Without a queued answer the output arguments are left untouched, so the caller has to go by
  // the status of -1.
  if (script.logitsAnswers_.empty()) {
    ++script.unscripted_;
    return -1;
  }
  LogitsAnswer answer = std::move(script.logitsAnswers_.front());
  script.logitsAnswers_.pop_front();
  if (answer.lastError) {
    script.lastError_ = answer.lastError;
  }
  // A caller that passes null here still gets the status and sizes, but no buffer is made and
  // there is nothing to free.
  if (logits != nullptr) {
    *logits = nullptr;
    if (answer.values) {
      // The extra element means that even an empty list of values gets a buffer with room for one
      // float. The caller gives it back through freeLogits().
      auto* buffer = new float[answer.values->size() + 1];
      std::copy(answer.values->begin(), answer.values->end(), buffer);
      script.liveLogits_[buffer] = *answer.values;
      *logits = buffer;
    }
  }
  // The sizes are passed on as scripted and not compared with the values, so a test has to make
  // them fit: 2 frames of 3 values need 6 floats.
  if (frameCount != nullptr) {
    *frameCount = answer.frameCount;
  }
  if (valuesPerFrame != nullptr) {
    *valuesPerFrame = answer.valuesPerFrame;
  }
  return answer.status;
}

// Follows the same rule as freeString(): only an address that is still live is deleted, and
// anything else counts as a bad free.
void ScriptedParakeetLibrary::freeLogits(float* logits) {
  ScriptedParakeetLibrary& script = scriptedparakeet::current();
  Entry entry(script);
  std::lock_guard guard(script.mutex_);
  script.calls_.push_back(Call{Function::freeLogits});
  auto found = script.liveLogits_.find(logits);
  if (found == script.liveLogits_.end()) {
    ++script.badFrees_;
    return;
  }
  script.liveLogits_.erase(found);
  delete[] logits;
}

parakeet_capi_stream* ScriptedParakeetLibrary::streamBegin(parakeet_capi_context* context) {
  return scriptedparakeet::current().beginStream(Call{Function::streamBegin, context});
}

parakeet_capi_stream* ScriptedParakeetLibrary::streamBeginLang(parakeet_capi_context* context,
                                                               const char* language) {
  Call call{Function::streamBeginLang, context};
  call.language = scriptedparakeet::textOrNone(language);
  return scriptedparakeet::current().beginStream(std::move(call));
}

namespace scriptedparakeet {

// The caller must hold the script's mutex_, since the map is read in place. An unknown stream
// gives null.
const void* contextOfStream(const std::map<const void*, const void*>& streamContexts, const void* stream) {
  auto found = streamContexts.find(stream);
  return found == streamContexts.end() ? nullptr : found->second;
}

}  // namespace scriptedparakeet

char* ScriptedParakeetLibrary::streamFeedJson(parakeet_capi_stream* stream, const float* samples,
                                              std::int32_t sampleCount) {
  ScriptedParakeetLibrary& script = scriptedparakeet::current();
  Call call{Function::streamFeedJson};
  call.stream = stream;
  call.samples = samples;
  call.sampleCount = sampleCount;
  {
    // The lock covers just this lookup and has to end before answerString(), which takes the same
    // mutex.
    std::lock_guard guard(script.mutex_);
    call.context = scriptedparakeet::contextOfStream(script.streamContexts_, stream);
  }
  return script.answerString(std::move(call));
}

char* ScriptedParakeetLibrary::streamFinalizeJson(parakeet_capi_stream* stream) {
  ScriptedParakeetLibrary& script = scriptedparakeet::current();
  Call call{Function::streamFinalizeJson};
  call.stream = stream;
  {
    std::lock_guard guard(script.mutex_);
    call.context = scriptedparakeet::contextOfStream(script.streamContexts_, stream);
  }
  return script.answerString(std::move(call));
}

void ScriptedParakeetLibrary::streamFree(parakeet_capi_stream* stream) {
  ScriptedParakeetLibrary& script = scriptedparakeet::current();
  Entry entry(script);
  std::lock_guard guard(script.mutex_);
  Call call{Function::streamFree, scriptedparakeet::contextOfStream(script.streamContexts_, stream)};
  call.stream = stream;
  script.calls_.push_back(std::move(call));
  auto found = script.streams_.find(stream);
  if (found == script.streams_.end() || !found->second) {
    ++script.badFrees_;
    return;
  }
  // The stream's context entry stays in streamContexts_, so later calls on the freed stream are
  // still recorded with their context.
  found->second = false;
}

}  // namespace pellumar::testing
