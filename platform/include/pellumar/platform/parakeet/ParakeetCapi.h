#pragma once

// The C interface every Parakeet engine and the Parakeet runtime module decode through: one loaded
// model per context, results as caller-freed strings (JSON where the answer has structure) or
// caller-freed buffers, null or a negative status on failure with the reason in the context's last
// error. It is implemented in the platform layer (linux/parakeet/) over the Parakeet library of the
// pinned whisper.cpp tree, the one binding of that library.

#include <stdint.h>

extern "C" {

struct parakeet_capi_context;
struct parakeet_capi_stream;

// Null when the file cannot be loaded; parakeet_capi_last_error(nullptr) then says why, for the
// calling thread's last failed load.
parakeet_capi_context* parakeet_capi_load(const char* model_path);
void parakeet_capi_free(parakeet_capi_context* context);

// The last failure on this context (or, for a null context, of this thread's last load), or null.
// Owned by the library: valid until the next call on the same context; never freed by the caller.
const char* parakeet_capi_last_error(parakeet_capi_context* context);

// Releases a string any call below returned.
void parakeet_capi_free_string(char* text);

// Plain text of a mono buffer at any sample rate. `flags` is reserved: callers pass 0.
char* parakeet_capi_transcribe_pcm(parakeet_capi_context* context, const float* samples, int32_t sample_count,
                                   int32_t sample_rate, int32_t flags);
char* parakeet_capi_transcribe_pcm_lang(parakeet_capi_context* context, const float* samples, int32_t sample_count,
                                        int32_t sample_rate, int32_t flags, const char* language);

// A JSON array of transcript objects {"text", "words": [{"w", "start", "end", "conf"}]}, one per
// buffer: `samples` holds the buffers one after another, `sample_counts` their lengths.
char* parakeet_capi_transcribe_pcm_batch_json(parakeet_capi_context* context, const float* samples,
                                              const int32_t* sample_counts, int32_t batch_size, int32_t sample_rate,
                                              int32_t flags);
char* parakeet_capi_transcribe_pcm_batch_json_lang(parakeet_capi_context* context, const float* samples,
                                                   const int32_t* sample_counts, int32_t batch_size,
                                                   int32_t sample_rate, int32_t flags, const char* language);

// {"hypotheses": [{"text", "score", "normalized_score"}], "beam_size", "score_norm"}.
// `language` may be null.
char* parakeet_capi_transcribe_pcm_nbest_json(parakeet_capi_context* context, const float* samples,
                                              int32_t sample_count, int32_t sample_rate, int32_t beam_size,
                                              int32_t hypothesis_count, int32_t normalize_scores,
                                              const char* language);

// How many different readings an n-best call on this context can give: 1 where the library only
// decodes greedily, so a caller never pays for a second decode that can only repeat the first.
int32_t parakeet_capi_ranked_reading_limit(parakeet_capi_context* context);

// Frame-by-frame log-probabilities of a CTC model's pieces and blank: 0 on success, with a buffer of
// *frame_count × *values_per_frame floats released by parakeet_capi_free_logits.
int32_t parakeet_capi_transcribe_pcm_logits(parakeet_capi_context* context, const float* samples,
                                            int32_t sample_count, int32_t sample_rate, float** logits,
                                            int32_t* frame_count, int32_t* values_per_frame);
void parakeet_capi_free_logits(float* logits);

// One token of a window's decode: its id, the encoder frame (80 ms) it was emitted at, counted from
// the window's first sample, its duration in encoder frames and its probability.
struct parakeet_capi_token {
  int32_t id;
  int32_t frame;
  int32_t duration;
  float probability;
};

// A greedy decode of one window of 16 kHz mono audio (at most the model's audio context) that
// answers the library's own tokens and the encoder output they were decoded from: 0 on success,
// with *token_count tokens in *tokens (released by parakeet_capi_free_tokens; null when there are
// none) and, where `encoder_frames` is not null, *frame_count × *width floats, frame after frame,
// in *encoder_frames (released by parakeet_capi_free_logits). Any pointer but `context` and
// `samples` may be null for an answer the caller does not want.
int32_t parakeet_capi_decode_window(parakeet_capi_context* context, const float* samples, int32_t sample_count,
                                    parakeet_capi_token** tokens, int32_t* token_count, float** encoder_frames,
                                    int32_t* frame_count, int32_t* width);
void parakeet_capi_free_tokens(parakeet_capi_token* tokens);

// A streaming decode of 16 kHz mono audio. Each feed answers a transcript object of the words that
// call committed; the finalise answers those committed at the end. Failures set the context's last
// error. A stream must be freed before its context.
parakeet_capi_stream* parakeet_capi_stream_begin(parakeet_capi_context* context);
parakeet_capi_stream* parakeet_capi_stream_begin_lang(parakeet_capi_context* context, const char* language);
char* parakeet_capi_stream_feed_json(parakeet_capi_stream* stream, const float* samples, int32_t sample_count);
char* parakeet_capi_stream_finalize_json(parakeet_capi_stream* stream);
void parakeet_capi_stream_free(parakeet_capi_stream* stream);

}  // extern "C"
