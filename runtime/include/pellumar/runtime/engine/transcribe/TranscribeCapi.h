#pragma once

// The C interface of the streaming speech engines: a loaded model, sessions on it that run whole
// buffers offline or take audio piece by piece, and plain records the caller zero-fills and hands to
// the matching `_init` call before use. Every call that can fail answers a `transcribe_status`
// (0 is success). It is implemented in this module over the Parakeet library of the pinned
// whisper.cpp tree, so it decodes the models that library reads; strings it hands out are owned by
// the model or session they came from and stay valid until the next call on that object.

#include <stdbool.h>
#include <stdint.h>

extern "C" {

typedef int32_t transcribe_status;

enum {
  TRANSCRIBE_STATUS_OK = 0,
  TRANSCRIBE_STATUS_INVALID_ARGUMENT = 1,
  TRANSCRIBE_STATUS_FILE_NOT_FOUND = 2,
  TRANSCRIBE_STATUS_FILE_UNREADABLE = 3,
  TRANSCRIBE_STATUS_UNSUPPORTED_ARCHITECTURE = 4,
  TRANSCRIBE_STATUS_MODEL_INVALID = 5,
  TRANSCRIBE_STATUS_OUT_OF_MEMORY = 6,
  TRANSCRIBE_STATUS_BACKEND_FAILED = 7,
  TRANSCRIBE_STATUS_DECODE_FAILED = 8,
  TRANSCRIBE_STATUS_WRONG_STATE = 9,
  TRANSCRIBE_STATUS_INDEX_OUT_OF_RANGE = 10,
  TRANSCRIBE_STATUS_STREAMING_UNSUPPORTED = 11,
  TRANSCRIBE_STATUS_INTERNAL = 12,
  // The run stopped because the abort callback asked it to; no result is available.
  TRANSCRIBE_STATUS_ABORTED = 13,
  // A result is available, but only of the first part of the audio: the rest exceeded what one run
  // decodes.
  TRANSCRIBE_STATUS_TRUNCATED = 18,
  // A result is available and is empty: the audio held no speech the model recognised.
  TRANSCRIBE_STATUS_NO_SPEECH = 19,
};

struct transcribe_model;
struct transcribe_session;

// Null parameters mean these defaults.
typedef struct transcribe_model_params {
  bool use_gpu;  // default false
} transcribe_model_params;

typedef struct transcribe_session_params {
  int32_t n_threads;  // default: a few of this computer's processors
} transcribe_session_params;

typedef struct transcribe_capabilities {
  int32_t n_languages;
  const char* const* languages;  // n_languages codes, owned by the model; null when the model names none
  bool supports_streaming;
  bool detects_language;
} transcribe_capabilities;

typedef struct transcribe_run_params {
  const char* language;  // a language code, or null to let the model choose
  int32_t n_threads;     // 0: the session's own
} transcribe_run_params;

typedef struct transcribe_word {
  const char* text;  // owned by the session; may be null
  int64_t start_ms;
  int64_t end_ms;
  float confidence;
} transcribe_word;

typedef struct transcribe_stream_params {
  // How much of the newest audio each step decodes again.
  int32_t window_ms;  // default 30000
  // Words that end at least this long before the newest audio are stable and never change again.
  int32_t stable_lag_ms;  // default 1000
} transcribe_stream_params;

typedef struct transcribe_stream_update {
  int64_t audio_ms;        // audio heard so far
  int32_t n_stable_words;  // stable words so far
  bool stable_changed;     // this step made more words stable
} transcribe_stream_update;

typedef struct transcribe_stream_text {
  const char* stable;     // owned by the session; may be null
  const char* tentative;  // owned by the session; may be null
} transcribe_stream_text;

// Answers true to stop the run in progress; called on the decoding thread.
typedef bool (*transcribe_abort_callback)(void* user_data);
// level: 0 error, 1 warning, 2 information, 3 debug.
typedef void (*transcribe_log_callback)(int32_t level, const char* text, void* user_data);

transcribe_status transcribe_init_backends_default(void);

// A null callback silences the library's log output, the decoder's underneath included.
void transcribe_log_set(transcribe_log_callback callback, void* user_data);

transcribe_status transcribe_model_load_file(const char* path, const transcribe_model_params* params,
                                             transcribe_model** out_model);
transcribe_status transcribe_session_init(transcribe_model* model, const transcribe_session_params* params,
                                          transcribe_session** out_session);

void transcribe_capabilities_init(transcribe_capabilities* capabilities);
transcribe_status transcribe_model_get_capabilities(const transcribe_model* model,
                                                    transcribe_capabilities* capabilities);

void transcribe_run_params_init(transcribe_run_params* params);
// Null and null remove the callback.
void transcribe_set_abort_callback(transcribe_session* session, transcribe_abort_callback callback,
                                   void* user_data);
// 16 kHz mono samples.
transcribe_status transcribe_run(transcribe_session* session, const float* samples, int32_t n_samples,
                                 const transcribe_run_params* params);
// The last run's text, or null when there is none.
const char* transcribe_full_text(const transcribe_session* session);
int32_t transcribe_n_words(const transcribe_session* session);
void transcribe_word_init(transcribe_word* word);
transcribe_status transcribe_get_word(const transcribe_session* session, int32_t index, transcribe_word* word);

void transcribe_stream_params_init(transcribe_stream_params* params);
transcribe_status transcribe_stream_begin(transcribe_session* session, const transcribe_run_params* run_params,
                                          const transcribe_stream_params* stream_params);
void transcribe_stream_update_init(transcribe_stream_update* update);
transcribe_status transcribe_stream_feed(transcribe_session* session, const float* samples, int32_t n_samples,
                                         transcribe_stream_update* update);
transcribe_status transcribe_stream_finalize(transcribe_session* session, transcribe_stream_update* update);
void transcribe_stream_text_init(transcribe_stream_text* text);
transcribe_status transcribe_stream_get_text(const transcribe_session* session, transcribe_stream_text* text);

// Never null; owned by the library.
const char* transcribe_status_string(transcribe_status status);

// Sessions go before the model they were opened on.
void transcribe_session_free(transcribe_session* session);
void transcribe_model_free(transcribe_model* model);

}  // extern "C"
