#pragma once

#include <QByteArray>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "pellumar/platform/parakeet/ParakeetLibrary.h"

namespace pellumar::testing {

// A Parakeet library whose answers a test scripts: JSON strings (or nulls) queued per function,
// the last-error text, refused loads and stream starts, and logits. It records every call with its
// arguments, every string it handed out and every string freed, and the most calls that were ever
// inside it at once. The table's entries are plain C functions, so they reach the script that is
// current: one script at a time, from its construction to its destruction. Every member may be
// called from any thread.
class ScriptedParakeetLibrary {
 public:
  enum class Function {
    load,
    free,
    lastError,
    freeString,
    transcribePcm,
    transcribePcmLang,
    transcribePcmBatchJson,
    transcribePcmBatchJsonLang,
    transcribePcmNbestJson,
    rankedReadingLimit,
    transcribePcmLogits,
    freeLogits,
    streamBegin,
    streamBeginLang,
    streamFeedJson,
    streamFinalizeJson,
    streamFree,
  };

  // What the next call of a string-returning function answers.
  struct Answer {
    static Answer json(QByteArray text) { return {std::move(text), std::nullopt}; }
    // Null, with the last error left as it is (null unless set).
    static Answer null() { return {std::nullopt, std::nullopt}; }
    // Null, and `lastError` becomes the last error.
    static Answer failure(QByteArray lastError) { return {std::nullopt, std::move(lastError)}; }

    std::optional<QByteArray> text;       // handed out as a new string the caller must free
    std::optional<QByteArray> lastError;  // set as the last error when the answer is given
  };

  // What the next call of the logits function answers.
  struct LogitsAnswer {
    std::int32_t status = 0;
    std::optional<std::vector<float>> values;  // handed out as a buffer the caller must free
    std::int32_t frameCount = 0;
    std::int32_t valuesPerFrame = 0;
    std::optional<QByteArray> lastError;
  };

  struct Call {
    explicit Call(Function function, const void* context = nullptr) : function(function), context(context) {}

    Function function;
    // The context passed (a load: the one it answered), or the one the stream was begun on.
    const void* context;
    const void* stream = nullptr;  // the stream passed (a stream start: the one it answered)
    QByteArray modelPath;
    const float* samples = nullptr;  // the pointer passed, to show that no copy was made
    std::int32_t sampleCount = 0;
    std::vector<std::int32_t> sampleCounts;  // of a batch call, as many as its batch size
    std::int32_t batchSize = 0;
    std::int32_t sampleRate = 0;
    std::int32_t flags = 0;
    std::int32_t beamSize = 0;
    std::int32_t hypothesisCount = 0;
    std::int32_t normalizeScores = 0;
    std::optional<QByteArray> language;  // none when null was passed
  };

  ScriptedParakeetLibrary();
  ~ScriptedParakeetLibrary();
  ScriptedParakeetLibrary(const ScriptedParakeetLibrary&) = delete;
  ScriptedParakeetLibrary& operator=(const ScriptedParakeetLibrary&) = delete;

  // The table whose entries reach the current script.
  static const ParakeetLibrary& table();

  // Answers for the next calls of a string-returning function, in order; a call with nothing
  // queued answers null and counts as unscripted.
  void queue(Function function, Answer answer);
  void queueLogits(LogitsAnswer answer);
  // The next load answers null; with a text, that becomes the last error.
  void refuseNextLoad(std::optional<QByteArray> lastError = std::nullopt);
  // The next stream start (with or without a language) answers null.
  void refuseNextStreamBegin(std::optional<QByteArray> lastError = std::nullopt);
  void setLastError(std::optional<QByteArray> lastError);
  // What parakeet_capi_ranked_reading_limit answers: 4 unless set (a library that ranks readings).
  void setRankedReadingLimit(std::int32_t limit);
  // Calls of a string-returning `function` wait at a closed gate before they answer, so that a
  // test holds the caller's thread at a known point; opening it lets every waiting call go on.
  void closeGate(Function function);
  void openGate();
  // How many calls wait at the gate now.
  int heldCalls() const;

  std::vector<Call> calls() const;
  std::vector<Call> callsOf(Function function) const;
  int count(Function function) const;
  int unscriptedCalls() const;

  // Strings handed out so far, and those freed (by their content, in the order freed).
  std::vector<QByteArray> handedOutStrings() const;
  std::vector<QByteArray> freedStrings() const;
  // Handed out and not yet freed.
  int unfreedStrings() const;
  // Frees of a pointer that was not handed out, or freed twice; of a string of the last-error
  // call among them.
  int badFrees() const;
  int unfreedLogits() const;

  // Contexts and streams handed out and not yet freed; frees of one not handed out or freed twice
  // count as bad frees.
  int liveContexts() const;
  int liveStreams() const;

  // The most calls that were inside the library at the same time.
  int maximumConcurrentCalls() const { return maximumInside_.load(); }

 private:
  struct Entry;

  // The C entries.
  static parakeet_capi_context* load(const char* modelPath);
  static void freeContext(parakeet_capi_context* context);
  static const char* lastError(parakeet_capi_context* context);
  static void freeString(char* text);
  static char* transcribePcm(parakeet_capi_context* context, const float* samples, std::int32_t sampleCount,
                             std::int32_t sampleRate, std::int32_t flags);
  static char* transcribePcmLang(parakeet_capi_context* context, const float* samples, std::int32_t sampleCount,
                                 std::int32_t sampleRate, std::int32_t flags, const char* language);
  static char* transcribePcmBatchJson(parakeet_capi_context* context, const float* samples,
                                      const std::int32_t* sampleCounts, std::int32_t batchSize,
                                      std::int32_t sampleRate, std::int32_t flags);
  static char* transcribePcmBatchJsonLang(parakeet_capi_context* context, const float* samples,
                                          const std::int32_t* sampleCounts, std::int32_t batchSize,
                                          std::int32_t sampleRate, std::int32_t flags, const char* language);
  static std::int32_t rankedReadingLimit(parakeet_capi_context* context);
  static char* transcribePcmNbestJson(parakeet_capi_context* context, const float* samples,
                                      std::int32_t sampleCount, std::int32_t sampleRate, std::int32_t beamSize,
                                      std::int32_t hypothesisCount, std::int32_t normalizeScores,
                                      const char* language);
  static std::int32_t transcribePcmLogits(parakeet_capi_context* context, const float* samples,
                                          std::int32_t sampleCount, std::int32_t sampleRate, float** logits,
                                          std::int32_t* frameCount, std::int32_t* valuesPerFrame);
  static void freeLogits(float* logits);
  static parakeet_capi_stream* streamBegin(parakeet_capi_context* context);
  static parakeet_capi_stream* streamBeginLang(parakeet_capi_context* context, const char* language);
  static char* streamFeedJson(parakeet_capi_stream* stream, const float* samples, std::int32_t sampleCount);
  static char* streamFinalizeJson(parakeet_capi_stream* stream);
  static void streamFree(parakeet_capi_stream* stream);

  // Records the call and answers it from the queue of its function.
  char* answerString(Call call);
  parakeet_capi_stream* beginStream(Call call);

  mutable std::mutex mutex_;
  std::condition_variable gateChanged_;
  std::optional<Function> gated_;
  int held_ = 0;
  std::map<Function, std::deque<Answer>> answers_;
  std::deque<LogitsAnswer> logitsAnswers_;
  std::deque<std::optional<QByteArray>> loadRefusals_;
  std::deque<std::optional<QByteArray>> streamRefusals_;
  std::optional<QByteArray> lastError_;
  std::int32_t rankedReadingLimit_ = 4;
  std::vector<Call> calls_;
  int unscripted_ = 0;
  std::vector<QByteArray> handedOut_;
  std::vector<QByteArray> freed_;
  std::map<const char*, QByteArray> liveStrings_;
  std::map<const float*, std::vector<float>> liveLogits_;
  int badFrees_ = 0;
  // Handles are addresses of cells of these, never dereferenced by anyone.
  std::deque<char> contextCells_;
  std::deque<char> streamCells_;
  std::map<const void*, bool> contexts_;              // handle → still live
  std::map<const void*, const void*> streamContexts_;  // stream → its context
  std::map<const void*, bool> streams_;               // handle → still live
  std::atomic<int> inside_{0};
  std::atomic<int> maximumInside_{0};
};

}  // namespace pellumar::testing
