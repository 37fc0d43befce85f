#pragma once

#include <QByteArray>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "pellumar/runtime/engine/transcribe/TranscribeLibrary.h"

namespace pellumar::testing {

// A transcribe.cpp library whose answers a test scripts: the status of each call (success unless
// queued), null handles, the model's capabilities, a run's text and words, and the stream's stable
// and tentative text. It records every call with its arguments (the samples as received, the
// language passed, whether parameters were null) and checks the freeing order: a session freed
// twice or never handed out, or a model freed while one of its sessions lives, counts as a bad
// free. The table's entries are plain C functions, so they reach the script that is current: one
// script at a time, from its construction to its destruction. Every member may be called from any
// thread.
class ScriptedTranscribeLibrary {
 public:
  enum class Function {
    initBackendsDefault,
    logSet,
    modelLoadFile,
    sessionInit,
    capabilitiesInit,
    modelGetCapabilities,
    runParamsInit,
    setAbortCallback,
    run,
    fullText,
    nWords,
    wordInit,
    getWord,
    streamParamsInit,
    streamBegin,
    streamUpdateInit,
    streamFeed,
    streamFinalize,
    streamTextInit,
    streamGetText,
    statusString,
    sessionFree,
    modelFree,
  };

  // A timed word the run reports; `status` other than 0 makes its get_word call fail.
  struct Word {
    std::optional<QByteArray> text;
    std::int64_t startMs = 0;
    std::int64_t endMs = 0;
    transcribe_status status = 0;
  };

  struct StreamText {
    std::optional<QByteArray> stable;
    std::optional<QByteArray> tentative;
  };

  struct Call {
    explicit Call(Function function) : function(function) {}

    Function function;
    const void* model = nullptr;    // the model passed (a load: the one it answered)
    const void* session = nullptr;  // the session passed (a session init: the one it answered)
    QByteArray path;
    bool nullParameters = false;     // null model, session or stream parameters passed
    std::vector<float> samples;      // as the library received them
    const float* samplePointer = nullptr;
    std::int32_t sampleCount = 0;
    std::optional<QByteArray> language;  // of the run parameters; none when null
    bool callbackSet = false;            // an abort callback installed (set_abort_callback)
    bool abortAnswer = false;            // what the installed callback answered during a run
    std::int32_t index = 0;              // of a get_word
    transcribe_status status = 0;        // answered (status_string: the one asked about)
  };

  ScriptedTranscribeLibrary();
  ~ScriptedTranscribeLibrary();
  ScriptedTranscribeLibrary(const ScriptedTranscribeLibrary&) = delete;
  ScriptedTranscribeLibrary& operator=(const ScriptedTranscribeLibrary&) = delete;

  // The table whose entries reach the current script.
  static const TranscribeLibrary& table();

  // Statuses for the next calls of a status-returning function, in order; with none queued a call
  // succeeds. A failed load or session init leaves its out handle null.
  void queueStatus(Function function, transcribe_status status);
  // The next successful load or session init (the function given) leaves its out handle null.
  void answerNullHandle(Function function);
  // What get_capabilities fills in. `languages` entries may be null; `nullArray` hands out a null
  // array with the count still set.
  void setCapabilities(std::vector<std::optional<QByteArray>> languages, bool supportsStreaming,
                       bool detectsLanguage, bool nullArray = false);
  void setFullText(std::optional<QByteArray> text);
  void setWords(std::vector<Word> words);
  // What the next stream get_text calls fill in, in order; the last one stays once the queue ends.
  void queueStreamText(StreamText text);

  // The text status_string answers for `status`.
  static QByteArray statusText(transcribe_status status);

  std::vector<Call> calls() const;
  std::vector<Call> callsOf(Function function) const;
  std::vector<Function> functions() const;
  int count(Function function) const;
  int badFrees() const;
  int liveModels() const;
  int liveSessions() const;

 private:
  // The C entries.
  static transcribe_status initBackendsDefault();
  static void logSet(transcribe_log_callback callback, void* userData);
  static transcribe_status modelLoadFile(const char* path, const transcribe_model_params* params,
                                         transcribe_model** outModel);
  static transcribe_status sessionInit(transcribe_model* model, const transcribe_session_params* params,
                                       transcribe_session** outSession);
  static void capabilitiesInit(transcribe_capabilities* capabilities);
  static transcribe_status modelGetCapabilities(const transcribe_model* model, transcribe_capabilities* capabilities);
  static void runParamsInit(transcribe_run_params* params);
  static void setAbortCallback(transcribe_session* session, transcribe_abort_callback callback, void* userData);
  static transcribe_status run(transcribe_session* session, const float* samples, std::int32_t sampleCount,
                               const transcribe_run_params* params);
  static const char* fullText(const transcribe_session* session);
  static std::int32_t nWords(const transcribe_session* session);
  static void wordInit(transcribe_word* word);
  static transcribe_status getWord(const transcribe_session* session, std::int32_t index, transcribe_word* word);
  static void streamParamsInit(transcribe_stream_params* params);
  static transcribe_status streamBegin(transcribe_session* session, const transcribe_run_params* runParams,
                                       const transcribe_stream_params* streamParams);
  static void streamUpdateInit(transcribe_stream_update* update);
  static transcribe_status streamFeed(transcribe_session* session, const float* samples, std::int32_t sampleCount,
                                      transcribe_stream_update* update);
  static transcribe_status streamFinalize(transcribe_session* session, transcribe_stream_update* update);
  static void streamTextInit(transcribe_stream_text* text);
  static transcribe_status streamGetText(const transcribe_session* session, transcribe_stream_text* text);
  static const char* statusString(transcribe_status status);
  static void sessionFree(transcribe_session* session);
  static void modelFree(transcribe_model* model);

  // Records a call and answers the next queued status of its function.
  transcribe_status record(Call call);
  transcribe_status nextStatus(Function function);

  mutable std::mutex mutex_;
  std::map<Function, std::deque<transcribe_status>> statuses_;
  std::map<Function, int> nullHandles_;
  std::vector<std::optional<QByteArray>> languages_;
  std::vector<const char*> languagePointers_;
  bool supportsStreaming_ = false;
  bool detectsLanguage_ = false;
  bool nullLanguageArray_ = false;
  std::optional<QByteArray> fullText_;
  std::vector<Word> words_;
  std::deque<StreamText> streamTexts_;
  StreamText currentStreamText_;
  std::map<const void*, std::pair<transcribe_abort_callback, void*>> abortCallbacks_;
  std::map<transcribe_status, QByteArray> statusTexts_;
  std::vector<Call> calls_;
  int badFrees_ = 0;
  // Handles are addresses of cells of these, never dereferenced by anyone.
  std::deque<char> modelCells_;
  std::deque<char> sessionCells_;
  std::map<const void*, bool> models_;                // handle → still live
  std::map<const void*, const void*> sessionModels_;  // session → its model
  std::map<const void*, bool> sessions_;              // handle → still live
};

}  // namespace pellumar::testing
