/*
 * Gathers the transcribe_* functions into one table, through which the model and stream code call
 * them. Entries are matched by position, so their order must follow the fields of
 * TranscribeLibrary.
 */
#include "pellumar/runtime/engine/transcribe/TranscribeLibrary.h"

namespace pellumar {

const TranscribeLibrary& nativeTranscribeLibrary() {
  // Built once, on the first call; its fixed address is what lets setUpBackendsOnce recognize it.
  static const TranscribeLibrary library{
      transcribe_init_backends_default, transcribe_log_set, transcribe_model_load_file,
      transcribe_session_init, transcribe_capabilities_init, transcribe_model_get_capabilities,
      transcribe_run_params_init, transcribe_set_abort_callback, transcribe_run,
      transcribe_full_text, transcribe_n_words, transcribe_word_init,
      transcribe_get_word, transcribe_stream_params_init, transcribe_stream_begin,
      transcribe_stream_update_init, transcribe_stream_feed, transcribe_stream_finalize,
      transcribe_stream_text_init, transcribe_stream_get_text, transcribe_status_string,
      transcribe_session_free, transcribe_model_free,
  };
  return library;
}

}  // namespace pellumar
