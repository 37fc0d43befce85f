#pragma once

#include "pellumar/platform/parakeet/ParakeetCapi.h"

namespace pellumar {

// The C interface as a table of functions, so that the classes over it can be driven by a scripted
// table in tests (answers, nulls, last errors) and by the real one in the product. Every entry is set.
struct ParakeetLibrary {
  decltype(&parakeet_capi_load) load;
  decltype(&parakeet_capi_free) free;
  decltype(&parakeet_capi_last_error) lastError;
  decltype(&parakeet_capi_free_string) freeString;
  decltype(&parakeet_capi_transcribe_pcm) transcribePcm;
  decltype(&parakeet_capi_transcribe_pcm_lang) transcribePcmLang;
  decltype(&parakeet_capi_transcribe_pcm_batch_json) transcribePcmBatchJson;
  decltype(&parakeet_capi_transcribe_pcm_batch_json_lang) transcribePcmBatchJsonLang;
  decltype(&parakeet_capi_transcribe_pcm_nbest_json) transcribePcmNbestJson;
  decltype(&parakeet_capi_ranked_reading_limit) rankedReadingLimit;
  decltype(&parakeet_capi_transcribe_pcm_logits) transcribePcmLogits;
  decltype(&parakeet_capi_free_logits) freeLogits;
  decltype(&parakeet_capi_stream_begin) streamBegin;
  decltype(&parakeet_capi_stream_begin_lang) streamBeginLang;
  decltype(&parakeet_capi_stream_feed_json) streamFeedJson;
  decltype(&parakeet_capi_stream_finalize_json) streamFinalizeJson;
  decltype(&parakeet_capi_stream_free) streamFree;
};

// The table of this module's own implementation.
const ParakeetLibrary& nativeParakeetLibrary();

}  // namespace pellumar
