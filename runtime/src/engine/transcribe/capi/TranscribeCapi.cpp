// The transcribe_* interface over the Parakeet library of the pinned whisper.cpp tree: the library
// decodes greedily and reads whisper.cpp's legacy ggml model files, so a file is checked here
// before the library sees it (the library answers a file it cannot take only with a null), and a
// GGUF file, the format of the architectures this build has no decoder for, is named as such.
#include "pellumar/runtime/engine/transcribe/TranscribeCapi.h"

#include <parakeet.h>

#include <QFile>
#include <QString>
#include <algorithm>
#include <cstring>
#include <unistd.h>

#include "TranscribeObjects.h"
#include "pellumar/core/base/BoundedFileRead.h"
#include "pellumar/platform/parakeet/ParakeetLibraryLog.h"
#include "pellumar/platform/parakeet/ParakeetModelFile.h"

transcribe_model::~transcribe_model() {
  if (library) parakeet_free(library);
}

transcribe_session::~transcribe_session() {
  if (state) parakeet_free_state(state);
}

namespace pellumar::transcribecapi {

namespace offline {

constexpr int64_t kSamplesPerMillisecond = 16;

// Opened without waiting and looked at only as a regular file: a FIFO put in the model's place is
// left to the model check, which refuses it, instead of holding the load for a writer.
bool isGgufFile(const QString& path) {
  const auto file = pellumar::openRegularFile(path);
  if (!file) return false;
  char magic[4];
  return ::pread(file->descriptor.get(), magic, sizeof magic, 0) == static_cast<ssize_t>(sizeof magic) &&
         std::memcmp(magic, "GGUF", 4) == 0;
}

// The library's abort callback: remembers that the caller asked to stop, so that the run's answer
// says so whatever status the library gives a stopped decode.
bool askAbort(void* userData) {
  auto* session = static_cast<transcribe_session*>(userData);
  if (!session->abort || !session->abort(session->abortData)) return false;
  session->aborted = true;
  return true;
}

}  // namespace offline

}  // namespace pellumar::transcribecapi

extern "C" {

transcribe_status transcribe_init_backends_default(void) {
  // The CPU backend of the library's ggml is built in and needs no set-up.
  return TRANSCRIBE_STATUS_OK;
}

void transcribe_log_set(transcribe_log_callback callback, void* user_data) {
  pellumar::parakeetcapi::setForwardedLog(callback, user_data);
}

transcribe_status transcribe_model_load_file(const char* path, const transcribe_model_params* params,
                                             transcribe_model** out_model) {
  using namespace pellumar::transcribecapi::offline;
  if (!out_model) return TRANSCRIBE_STATUS_INVALID_ARGUMENT;
  *out_model = nullptr;
  if (!path || !*path) return TRANSCRIBE_STATUS_INVALID_ARGUMENT;
  const QString file = QString::fromUtf8(path);
  if (!QFile::exists(file)) return TRANSCRIBE_STATUS_FILE_NOT_FOUND;
  if (isGgufFile(file)) return TRANSCRIBE_STATUS_UNSUPPORTED_ARCHITECTURE;
  auto header = pellumar::parakeetcapi::checkParakeetModelFile(file);
  if (!header) return TRANSCRIBE_STATUS_MODEL_INVALID;
  std::string log;
  parakeet_context* library = nullptr;
  {
    const pellumar::parakeetcapi::LoadLogCapture capture(log);
    parakeet_context_params libraryParams = parakeet_context_default_params();
    libraryParams.use_gpu = params ? params->use_gpu : false;
    library = parakeet_init_from_file_with_params_no_state(path, libraryParams);
  }
  if (!library) return TRANSCRIBE_STATUS_MODEL_INVALID;
  auto* model = new transcribe_model;
  model->library = library;
  model->audioContextSamples = static_cast<int64_t>(header.value().audioContext) * PARAKEET_HOP_LENGTH;
  *out_model = model;
  return TRANSCRIBE_STATUS_OK;
}

transcribe_status transcribe_session_init(transcribe_model* model, const transcribe_session_params* /*params*/,
                                          transcribe_session** out_session) {
  if (!out_session) return TRANSCRIBE_STATUS_INVALID_ARGUMENT;
  *out_session = nullptr;
  if (!model) return TRANSCRIBE_STATUS_INVALID_ARGUMENT;
  parakeet_state* state = parakeet_init_state(model->library);
  if (!state) return TRANSCRIBE_STATUS_OUT_OF_MEMORY;
  auto* session = new transcribe_session;
  session->model = model;
  session->state = state;
  *out_session = session;
  return TRANSCRIBE_STATUS_OK;
}

void transcribe_capabilities_init(transcribe_capabilities* capabilities) {
  if (capabilities) *capabilities = transcribe_capabilities{};
}

transcribe_status transcribe_model_get_capabilities(const transcribe_model* model,
                                                    transcribe_capabilities* capabilities) {
  if (!model || !capabilities) return TRANSCRIBE_STATUS_INVALID_ARGUMENT;
  capabilities->n_languages = static_cast<int32_t>(model->languagePointers.size());
  capabilities->languages = model->languagePointers.empty() ? nullptr : model->languagePointers.data();
  capabilities->supports_streaming = true;
  capabilities->detects_language = false;
  return TRANSCRIBE_STATUS_OK;
}

void transcribe_run_params_init(transcribe_run_params* params) {
  if (params) *params = transcribe_run_params{};
}

void transcribe_set_abort_callback(transcribe_session* session, transcribe_abort_callback callback,
                                   void* user_data) {
  if (!session) return;
  session->abort = callback;
  session->abortData = callback ? user_data : nullptr;
}

transcribe_status transcribe_run(transcribe_session* session, const float* samples, int32_t n_samples,
                                 const transcribe_run_params* /*params*/) {
  using namespace pellumar::transcribecapi::offline;
  if (!session || !samples || n_samples < 1) return TRANSCRIBE_STATUS_INVALID_ARGUMENT;
  if (session->stream.begun) return TRANSCRIBE_STATUS_WRONG_STATE;
  session->hasResult = false;
  session->text.clear();
  session->words.clear();
  session->aborted = false;
  // The callback is asked only through our own trampoline, so a stop is known for what it is: the
  // library's own failure codes for a stopped decode are those of other failures too.
  auto decoded = pellumar::parakeetcapi::decode(session->model->library, session->state, samples, n_samples, 0,
                                                session->abort ? askAbort : nullptr, session);
  if (session->aborted) return TRANSCRIBE_STATUS_ABORTED;
  if (!decoded) return TRANSCRIBE_STATUS_DECODE_FAILED;
  session->hasResult = true;
  session->text = std::move(decoded.value().text);
  session->words = std::move(decoded.value().words);
  // The decoder's last frame can reach past the audio; no word ends after what was heard.
  for (auto& word : session->words) {
    word.end = std::min<int64_t>(word.end, n_samples);
    word.start = std::min(word.start, word.end);
  }
  if (n_samples > session->model->audioContextSamples) return TRANSCRIBE_STATUS_TRUNCATED;
  return session->words.empty() ? TRANSCRIBE_STATUS_NO_SPEECH : TRANSCRIBE_STATUS_OK;
}

const char* transcribe_full_text(const transcribe_session* session) {
  if (!session || !session->hasResult) return nullptr;
  return session->text.c_str();
}

int32_t transcribe_n_words(const transcribe_session* session) {
  if (!session || !session->hasResult) return 0;
  return static_cast<int32_t>(session->words.size());
}

void transcribe_word_init(transcribe_word* word) {
  if (word) *word = transcribe_word{};
}

transcribe_status transcribe_get_word(const transcribe_session* session, int32_t index, transcribe_word* word) {
  using namespace pellumar::transcribecapi::offline;
  if (!session || !word) return TRANSCRIBE_STATUS_INVALID_ARGUMENT;
  if (!session->hasResult || index < 0 || index >= static_cast<int32_t>(session->words.size())) {
    return TRANSCRIBE_STATUS_INDEX_OUT_OF_RANGE;
  }
  const auto& decoded = session->words[static_cast<size_t>(index)];
  word->text = decoded.text.c_str();
  word->start_ms = decoded.start / kSamplesPerMillisecond;
  word->end_ms = decoded.end / kSamplesPerMillisecond;
  word->confidence = static_cast<float>(decoded.confidence);
  return TRANSCRIBE_STATUS_OK;
}

const char* transcribe_status_string(transcribe_status status) {
  switch (status) {
    case TRANSCRIBE_STATUS_OK: return "success";
    case TRANSCRIBE_STATUS_INVALID_ARGUMENT: return "an argument was missing or not valid";
    case TRANSCRIBE_STATUS_FILE_NOT_FOUND: return "the model file was not found";
    case TRANSCRIBE_STATUS_FILE_UNREADABLE: return "the model file could not be read";
    case TRANSCRIBE_STATUS_UNSUPPORTED_ARCHITECTURE: return "this model's architecture is not supported by this build";
    case TRANSCRIBE_STATUS_MODEL_INVALID: return "the model file is damaged or not a model this build reads";
    case TRANSCRIBE_STATUS_OUT_OF_MEMORY: return "there was not enough memory";
    case TRANSCRIBE_STATUS_BACKEND_FAILED: return "the compute backend failed";
    case TRANSCRIBE_STATUS_DECODE_FAILED: return "the audio could not be decoded";
    case TRANSCRIBE_STATUS_WRONG_STATE: return "the session is not in a state for this call";
    case TRANSCRIBE_STATUS_INDEX_OUT_OF_RANGE: return "the index is out of range";
    case TRANSCRIBE_STATUS_STREAMING_UNSUPPORTED: return "this model does not stream";
    case TRANSCRIBE_STATUS_INTERNAL: return "an internal error occurred";
    case TRANSCRIBE_STATUS_ABORTED: return "the run was stopped";
    case TRANSCRIBE_STATUS_TRUNCATED: return "only the start of the audio was transcribed";
    case TRANSCRIBE_STATUS_NO_SPEECH: return "no speech was found";
    default: return "an unknown error occurred";
  }
}

void transcribe_session_free(transcribe_session* session) { delete session; }

void transcribe_model_free(transcribe_model* model) { delete model; }

}  // extern "C"
