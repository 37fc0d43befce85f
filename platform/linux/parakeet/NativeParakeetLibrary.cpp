/*
 * Gathers the linked parakeet_capi functions into one table, so that callers can reach them
 * through a ParakeetLibrary.
 */
#include "pellumar/platform/parakeet/ParakeetLibrary.h"

namespace pellumar {

const ParakeetLibrary& nativeParakeetLibrary() {
  // Entries are matched by position, so their order must follow ParakeetLibrary's members. The
  // table is built on the first call and shared afterwards.
  static const ParakeetLibrary library{
      parakeet_capi_load,
      parakeet_capi_free,
      parakeet_capi_last_error,
      parakeet_capi_free_string,
      parakeet_capi_transcribe_pcm,
      parakeet_capi_transcribe_pcm_lang,
      parakeet_capi_transcribe_pcm_batch_json,
      parakeet_capi_transcribe_pcm_batch_json_lang,
      parakeet_capi_transcribe_pcm_nbest_json,
      parakeet_capi_ranked_reading_limit,
      parakeet_capi_transcribe_pcm_logits,
      parakeet_capi_free_logits,
      parakeet_capi_stream_begin,
      parakeet_capi_stream_begin_lang,
      parakeet_capi_stream_feed_json,
      parakeet_capi_stream_finalize_json,
      parakeet_capi_stream_free,
  };
  return library;
}

}  // namespace pellumar
