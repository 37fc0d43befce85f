/*
 * Wraps the whisper.cpp C API: it loads a model into an owning Context, turns a prompt into
 * tokens, decodes samples into timed segments and detects the spoken language. decode translates
 * its parameters into whisper_full_params, hooks in callbacks that can stop the run and count
 * encoder passes, and reads the segments back from the context afterwards. The library keeps the
 * spectrogram and the results in the context, so two calls on the same context must not overlap.
 */
#include "pellumar/runtime/engine/whisper/WhisperNative.h"

#include <whisper.h>

#include <cstdlib>
#include <limits>

namespace pellumar::WhisperNative {

namespace {

void dropLogMessage(ggml_log_level, const char*, void*) {}

// The user data of one decode's abort callback; lives on the decoding thread's stack until
// whisper_full has returned.
struct AbortState {
  Clock::time_point deadline;
  std::stop_token cancellation;
};

// Polled by the library during the computation; true stops it, and whisper_full then returns a
// nonzero status that decode sorts out.
bool abortCallback(void* userData) {
  if (!userData) return false;
  const auto* state = static_cast<const AbortState*>(userData);
  return shouldAbort(state->cancellation, state->deadline, Clock::now());
}

// Counts one encoder pass; the decode goes on.
bool countEncoderPass(whisper_context*, whisper_state*, void* userData) {
  // Relaxed order is enough for a plain tally that publishes no other data. Returning false from
  // this callback would abort the decode.
  static_cast<std::atomic<long long>*>(userData)->fetch_add(1, std::memory_order_relaxed);
  return true;
}

}  // namespace

void silenceLibraryLog() { whisper_log_set(dropLogMessage, nullptr); }

// Just the exact value "1" turns the GPU off; "0", "true" or an unset variable leave it on. Flash
// attention stays off either way.
ContextOptions contextOptionsFromEnvironment() {
  const char* disable = std::getenv("PELLUMAR_DISABLE_GPU");
  if (disable && QByteArray(disable) == "1") return {false, false};
  return {true, false};
}

std::unique_ptr<Context> Context::load(const QString& modelPath, ContextOptions options) {
  whisper_context_params parameters = whisper_context_default_params();
  parameters.use_gpu = options.useGpu;
  parameters.flash_attn = options.flashAttention;
  // The bytes need a named owner, because the library reads the path through a raw pointer during
  // the call.
  const QByteArray path = modelPath.toUtf8();
  whisper_context* handle = whisper_init_from_file_with_params(path.constData(), parameters);
  if (!handle) return nullptr;
  return std::unique_ptr<Context>(new Context(handle));
}

Context::~Context() { whisper_free(handle_); }

// An empty prompt and a failed tokenisation both give an empty list, and decode then runs without
// a prompt instead of failing.
std::vector<int32_t> promptTokens(const Context& context, const QByteArray& prompt) {
  if (prompt.isEmpty()) return {};
  // At most one token a byte, plus room for the library's own count check.
  std::vector<whisper_token> tokens(static_cast<size_t>(prompt.size()) + 1);
  // The library returns a negative count when the tokens do not fit the buffer, so a count of zero
  // or less means that there is nothing to use.
  const int count = whisper_tokenize(context.handle(), prompt.constData(), tokens.data(), static_cast<int>(tokens.size()));
  if (count <= 0) return {};
  tokens.resize(static_cast<size_t>(count));
  return {tokens.begin(), tokens.end()};
}

// Joins raw bytes and leaves the conversion to text to the caller, since one UTF-8 character can
// be split over two tokens.
QByteArray tokenText(const Context& context, const std::vector<int32_t>& tokens) {
  QByteArray text;
  for (const int32_t token : tokens) {
    if (const char* piece = whisper_token_to_str(context.handle(), token)) text += piece;
  }
  return text;
}

// Cancellation is checked before the clock. The comparison is strict, so a moment equal to the
// deadline still goes on.
bool shouldAbort(const std::stop_token& cancellation, Clock::time_point deadline, Clock::time_point now) {
  if (cancellation.stop_requested()) return true;
  return deadline < now;
}

Expected<std::vector<Segment>, DecodeFailure> decode(const Context& context, const std::vector<float>& samples,
                                                     const DecodeParameters& parameters) {
  // whisper_full takes the sample count as an int, so a longer buffer is refused before the
  // narrowing cast.
  if (samples.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return unexpected(DecodeFailure::failed);
  whisper_full_params full =
      whisper_full_default_params(parameters.beamSearch ? WHISPER_SAMPLING_BEAM_SEARCH : WHISPER_SAMPLING_GREEDY);
  if (parameters.beamSearch) full.beam_search.beam_size = parameters.beamSize;
  full.n_threads = parameters.threads;
  // The library retries a poor decode at a higher temperature, raised by this step; a step of zero
  // turns the retries off.
  if (parameters.noFallback) full.temperature_inc = 0.0f;
  full.no_timestamps = false;
  full.print_special = false;
  full.print_progress = false;
  full.print_realtime = false;
  full.print_timestamps = false;
  full.translate = parameters.translate;
  // Both strings outlive the call: they belong to `parameters`.
  full.language = parameters.language.constData();
  // The prompt goes in as tokens, so that what the library was given is known exactly.
  const std::vector<int32_t> prompt = promptTokens(context, parameters.initialPrompt);
  if (!prompt.empty()) {
    // The library gets a bare pointer into `prompt`, which therefore has to live until
    // whisper_full returns.
    full.prompt_tokens = prompt.data();
    full.prompt_n_tokens = static_cast<int>(prompt.size());
  }
  if (parameters.promptTokensObserver) parameters.promptTokensObserver(prompt);
  AbortState state{parameters.deadline, parameters.cancellation};
  full.abort_callback = abortCallback;
  full.abort_callback_user_data = &state;
  full.encoder_begin_callback = countEncoderPass;
  full.encoder_begin_callback_user_data = &context.encoderPasses_;

  const int status = whisper_full(context.handle(), full, samples.data(), static_cast<int>(samples.size()));
  if (status != 0) {
    // An aborted run and a broken one look alike in the status, so the cause is read from the
    // token and the clock. A run that was cancelled and is also past its deadline counts as
    // cancelled.
    if (parameters.cancellation.stop_requested()) return unexpected(DecodeFailure::cancelled);
    if (Clock::now() > parameters.deadline) return unexpected(DecodeFailure::timedOut);
    return unexpected(DecodeFailure::failed);
  }
  std::vector<Segment> segments;
  const int count = whisper_full_n_segments(context.handle());
  for (int i = 0; i < count; ++i) {
    const char* text = whisper_full_get_segment_text(context.handle(), i);
    if (!text) continue;
    // Times are passed on in the library's unit of 10 ms, so a t0 of 150 is 1.5 seconds into the
    // samples, lead-in silence included.
    segments.push_back({QString::fromUtf8(text), whisper_full_get_segment_t0(context.handle(), i),
                        whisper_full_get_segment_t1(context.handle(), i)});
  }
  return segments;
}

std::optional<DetectedLanguage> detectLanguage(const Context& context, const std::vector<float>& samples, int threads) {
  if (samples.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return std::nullopt;
  // Has to run first: it stores the spectrogram in the context, and whisper_lang_auto_detect reads
  // it from there.
  if (whisper_pcm_to_mel(context.handle(), samples.data(), static_cast<int>(samples.size()), threads) != 0) {
    return std::nullopt;
  }
  // Language ids start at 0 and the library writes one probability for each, so the highest id
  // needs one slot more than its own value.
  std::vector<float> probabilities(static_cast<size_t>(whisper_lang_max_id()) + 1, 0.0f);
  const int index = whisper_lang_auto_detect(context.handle(), 0, threads, probabilities.data());
  if (index < 0) return std::nullopt;
  const char* code = whisper_lang_str(index);
  if (!code) return std::nullopt;
  return DetectedLanguage{QString::fromUtf8(code), probabilities[static_cast<size_t>(index)]};
}

}  // namespace pellumar::WhisperNative
