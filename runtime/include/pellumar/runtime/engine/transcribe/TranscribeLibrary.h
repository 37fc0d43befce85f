#pragma once

#include "pellumar/runtime/engine/transcribe/TranscribeCapi.h"

namespace pellumar {

// The C interface as a table of functions, so that the classes over it can be driven by a scripted
// table in tests (statuses, texts, words) and by the real one in the product. Every entry is set.
struct TranscribeLibrary {
  decltype(&transcribe_init_backends_default) initBackendsDefault;
  decltype(&transcribe_log_set) logSet;
  decltype(&transcribe_model_load_file) modelLoadFile;
  decltype(&transcribe_session_init) sessionInit;
  decltype(&transcribe_capabilities_init) capabilitiesInit;
  decltype(&transcribe_model_get_capabilities) modelGetCapabilities;
  decltype(&transcribe_run_params_init) runParamsInit;
  decltype(&transcribe_set_abort_callback) setAbortCallback;
  decltype(&transcribe_run) run;
  decltype(&transcribe_full_text) fullText;
  decltype(&transcribe_n_words) nWords;
  decltype(&transcribe_word_init) wordInit;
  decltype(&transcribe_get_word) getWord;
  decltype(&transcribe_stream_params_init) streamParamsInit;
  decltype(&transcribe_stream_begin) streamBegin;
  decltype(&transcribe_stream_update_init) streamUpdateInit;
  decltype(&transcribe_stream_feed) streamFeed;
  decltype(&transcribe_stream_finalize) streamFinalize;
  decltype(&transcribe_stream_text_init) streamTextInit;
  decltype(&transcribe_stream_get_text) streamGetText;
  decltype(&transcribe_status_string) statusString;
  decltype(&transcribe_session_free) sessionFree;
  decltype(&transcribe_model_free) modelFree;
};

// The table of this module's own implementation.
const TranscribeLibrary& nativeTranscribeLibrary();

}  // namespace pellumar
