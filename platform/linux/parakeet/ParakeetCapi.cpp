// The C interface of the Parakeet engines over the Parakeet library of the pinned whisper.cpp tree.
// That library decodes TDT models greedily, reads whisper.cpp's legacy ggml files only, logs its
// load failures instead of answering them, and keeps its results in a state that one thread at a
// time may use; this layer checks the file itself, captures the library's words for a failed load,
// serialises every call on a context and turns the library's tokens into timed words.
#include "pellumar/platform/parakeet/ParakeetCapi.h"

#include <parakeet.h>

#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "pellumar/platform/parakeet/ParakeetDecoder.h"
#include "pellumar/platform/parakeet/ParakeetLibraryLog.h"
#include "pellumar/platform/parakeet/ParakeetModelFile.h"
#include "parakeet/ParakeetResampler.h"
#include "pellumar/platform/parakeet/ParakeetStreamPacing.h"

namespace pellumar::parakeetcapi {

namespace capi {

constexpr int32_t kSampleRate = 16000;
// A stream hands out a word once it ends this long before the newest audio: later audio can no
// longer change it.
constexpr int64_t kCommitDelay = kSampleRate;
// A stream decodes its window again only once this much new audio came: the live preview feeds a
// tenth of a second at a time, and a decode of a real model's window on each piece would cost
// several times real time.
constexpr int64_t kDecodeEvery = kSampleRate / 2;
// A stream decodes at most this much of the audio heard so far (and never more than the model's
// audio context), and of the audio before the words it handed out, only this much, so that the
// next word is heard in its context.
constexpr int64_t kLongestStreamWindow = 20 * kSampleRate;
constexpr int64_t kLeftContext = 3 * kSampleRate + kSampleRate / 5;
// Audio kept in front of a word that is still open, or at the end of a window that holds none,
// when the words before it have been handled.
constexpr int64_t kLeadIn = kSampleRate / 2;
constexpr int64_t kQuietTail = 2 * kSampleRate;
// The 80 ms of one encoder frame: every window starts on this grid, so that its words' times fall
// on the same frames from one decode to the next and compare exactly.
constexpr int64_t kEncoderFrame = 1280;

int64_t onFrameGrid(int64_t sample) { return std::max<int64_t>(0, sample / kEncoderFrame * kEncoderFrame); }

thread_local std::string lastLoadError;

std::string trimmed(std::string text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  size_t first = 0;
  while (first < text.size() && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
  return text.substr(first);
}

char* copyOut(const std::string& text) {
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}
char* copyOut(const QByteArray& text) { return copyOut(text.toStdString()); }

}  // namespace capi

}  // namespace pellumar::parakeetcapi

struct parakeet_capi_context {
  parakeet_context* model = nullptr;
  parakeet_state* state = nullptr;
  int32_t audioContextSamples = 0;
  std::mutex lock;
  std::string lastError;

  ~parakeet_capi_context() {
    if (state) parakeet_free_state(state);
    if (model) parakeet_free(model);
  }

  // Called with the lock held.
  void fail(std::string reason) { lastError = std::move(reason); }

  // The buffer as 16 kHz samples: the caller's own when it is at that rate already.
  pellumar::Expected<std::vector<float>, std::string> at16kHz(const float* samples, int32_t count, int32_t rate) {
    if (rate == pellumar::parakeetcapi::capi::kSampleRate) return std::vector<float>();
    return pellumar::parakeetcapi::resampleTo16kHz(samples, count, rate);
  }

  // A decode of a checked buffer at any rate; with the lock held.
  pellumar::Expected<pellumar::parakeetcapi::Decoded, std::string> decodeAt(const float* samples, int32_t count, int32_t rate) {
    auto converted = at16kHz(samples, count, rate);
    if (!converted) return pellumar::unexpected(converted.error());
    if (rate != pellumar::parakeetcapi::capi::kSampleRate) {
      if (converted.value().empty()) return pellumar::parakeetcapi::Decoded{};
      return pellumar::parakeetcapi::decode(model, state, converted.value().data(), static_cast<int32_t>(converted.value().size()), 0, nullptr, nullptr);
    }
    return pellumar::parakeetcapi::decode(model, state, samples, count, 0, nullptr, nullptr);
  }
};

struct parakeet_capi_stream {
  parakeet_capi_context* context = nullptr;
  std::vector<float> window;  // the audio from windowStart to the newest sample
  int64_t windowStart = 0;    // in samples from the start of the stream, on the frame grid
  // Where the words handed out end, or the audio known to hold no word: only words that begin
  // here or later are new.
  int64_t handled = 0;
  bool finished = false;
  int32_t decodes = 0;     // of the window, by the feeds and the finalise
  int64_t decodedAt = 0;   // the newest sample at the last decode of a feed

  int64_t newest() const { return windowStart + static_cast<int64_t>(window.size()); }

  // Drops the audio before `sample` (never past the newest).
  void dropBefore(int64_t sample) {
    const int64_t cut = std::clamp<int64_t>(sample, windowStart, newest());
    window.erase(window.begin(), window.begin() + (cut - windowStart));
    windowStart = cut;
  }

  int64_t longestWindow() const {
    return std::min<int64_t>(pellumar::parakeetcapi::capi::kLongestStreamWindow, context->audioContextSamples);
  }

  // The words of a decode of the window that lie mostly at `handled` or later, begun no earlier.
  // A word's edges move by a frame or two from one decode of the window to the next: the word
  // after the last one handed out may now begin a little before that one ended, and is still new.
  std::vector<pellumar::parakeetcapi::DecodedWord> freshWords(std::vector<pellumar::parakeetcapi::DecodedWord> words) const {
    std::erase_if(words, [&](const auto& word) { return word.start + word.end < 2 * handled; });
    for (auto& word : words) word.start = std::max(word.start, handled);
    return words;
  }
};


namespace pellumar::parakeetcapi::capientry {

// Every entry point checks its buffer the same way before it takes the lock.
std::optional<std::string> bufferProblem(const float* samples, int32_t count, int32_t rate) {
  if (!samples || count < 1) return std::string("No audio samples were given.");
  if (rate < 1) return "The sample rate " + std::to_string(rate) + " Hz is not valid.";
  return std::nullopt;
}

char* failWith(parakeet_capi_context* context, std::string reason) {
  std::lock_guard guard(context->lock);
  context->fail(std::move(reason));
  return nullptr;
}

}  // namespace pellumar::parakeetcapi::capientry

extern "C" {

parakeet_capi_context* parakeet_capi_load(const char* model_path) {
  using namespace pellumar::parakeetcapi;
  using namespace pellumar::parakeetcapi::capi;
  using namespace pellumar::parakeetcapi::capientry;
  if (!model_path || !*model_path) {
    lastLoadError = "No model path was given.";
    return nullptr;
  }
  auto header = checkParakeetModelFile(QString::fromUtf8(model_path));
  if (!header) {
    lastLoadError = header.error();
    return nullptr;
  }
  std::string log;
  parakeet_context* model = nullptr;
  parakeet_state* state = nullptr;
  {
    const LoadLogCapture capture(log);
    parakeet_context_params params = parakeet_context_default_params();
    params.use_gpu = false;
    model = parakeet_init_from_file_with_params_no_state(model_path, params);
    state = model ? parakeet_init_state(model) : nullptr;
  }
  if (!model || !state) {
    const std::string said = trimmed(log);
    lastLoadError = std::string(model ? "The Parakeet library could not set up a decode for the model"
                                      : "The Parakeet library could not load the model") +
                    (said.empty() ? "." : ": " + said);
    if (model) parakeet_free(model);
    return nullptr;
  }
  auto* context = new parakeet_capi_context;
  context->model = model;
  context->state = state;
  context->audioContextSamples = header.value().audioContext * PARAKEET_HOP_LENGTH;
  return context;
}

void parakeet_capi_free(parakeet_capi_context* context) { delete context; }

const char* parakeet_capi_last_error(parakeet_capi_context* context) {
  using namespace pellumar::parakeetcapi;
  using namespace pellumar::parakeetcapi::capi;
  using namespace pellumar::parakeetcapi::capientry;
  if (!context) return lastLoadError.empty() ? nullptr : lastLoadError.c_str();
  std::lock_guard guard(context->lock);
  return context->lastError.empty() ? nullptr : context->lastError.c_str();
}

void parakeet_capi_free_string(char* text) { std::free(text); }

char* parakeet_capi_transcribe_pcm(parakeet_capi_context* context, const float* samples, int32_t sample_count,
                                   int32_t sample_rate, int32_t flags) {
  using namespace pellumar::parakeetcapi;
  using namespace pellumar::parakeetcapi::capi;
  using namespace pellumar::parakeetcapi::capientry;
  return parakeet_capi_transcribe_pcm_lang(context, samples, sample_count, sample_rate, flags, nullptr);
}

// The TDT models read the language from the audio; a language code asks for nothing more.
char* parakeet_capi_transcribe_pcm_lang(parakeet_capi_context* context, const float* samples, int32_t sample_count,
                                        int32_t sample_rate, int32_t /*flags*/, const char* /*language*/) {
  using namespace pellumar::parakeetcapi;
  using namespace pellumar::parakeetcapi::capi;
  using namespace pellumar::parakeetcapi::capientry;
  if (!context) return nullptr;
  if (auto problem = bufferProblem(samples, sample_count, sample_rate)) return failWith(context, *problem);
  std::lock_guard guard(context->lock);
  auto decoded = context->decodeAt(samples, sample_count, sample_rate);
  if (!decoded) {
    context->fail(decoded.error());
    return nullptr;
  }
  return copyOut(decoded.value().text);
}

char* parakeet_capi_transcribe_pcm_batch_json(parakeet_capi_context* context, const float* samples,
                                              const int32_t* sample_counts, int32_t batch_size, int32_t sample_rate,
                                              int32_t flags) {
  using namespace pellumar::parakeetcapi;
  using namespace pellumar::parakeetcapi::capi;
  using namespace pellumar::parakeetcapi::capientry;
  return parakeet_capi_transcribe_pcm_batch_json_lang(context, samples, sample_counts, batch_size, sample_rate, flags,
                                                      nullptr);
}

char* parakeet_capi_transcribe_pcm_batch_json_lang(parakeet_capi_context* context, const float* samples,
                                                   const int32_t* sample_counts, int32_t batch_size,
                                                   int32_t sample_rate, int32_t /*flags*/, const char* /*language*/) {
  using namespace pellumar::parakeetcapi;
  using namespace pellumar::parakeetcapi::capi;
  using namespace pellumar::parakeetcapi::capientry;
  if (!context) return nullptr;
  if (!sample_counts || batch_size < 1) return failWith(context, "The batch holds no buffers.");
  for (int32_t i = 0; i < batch_size; ++i) {
    if (auto problem = bufferProblem(samples, sample_counts[i], sample_rate)) {
      return failWith(context, "Buffer " + std::to_string(i + 1) + " of the batch: " + *problem);
    }
  }
  std::lock_guard guard(context->lock);
  std::vector<Decoded> decodes;
  const float* next = samples;
  for (int32_t i = 0; i < batch_size; ++i) {
    auto decoded = context->decodeAt(next, sample_counts[i], sample_rate);
    if (!decoded) {
      context->fail(decoded.error());
      return nullptr;
    }
    decodes.push_back(std::move(decoded).value());
    next += sample_counts[i];
  }
  return copyOut(batchJson(decodes));
}

char* parakeet_capi_transcribe_pcm_nbest_json(parakeet_capi_context* context, const float* samples,
                                              int32_t sample_count, int32_t sample_rate, int32_t beam_size,
                                              int32_t hypothesis_count, int32_t /*normalize_scores*/,
                                              const char* /*language*/) {
  using namespace pellumar::parakeetcapi;
  using namespace pellumar::parakeetcapi::capi;
  using namespace pellumar::parakeetcapi::capientry;
  if (!context) return nullptr;
  if (auto problem = bufferProblem(samples, sample_count, sample_rate)) return failWith(context, *problem);
  if (beam_size < 1 || hypothesis_count < 1) {
    return failWith(context, "A beam of " + std::to_string(beam_size) + " for " + std::to_string(hypothesis_count) +
                                 " readings cannot be searched.");
  }
  // Greedy decoding is all the library does: its one reading is the answer whatever the beam.
  std::lock_guard guard(context->lock);
  auto decoded = context->decodeAt(samples, sample_count, sample_rate);
  if (!decoded) {
    context->fail(decoded.error());
    return nullptr;
  }
  return copyOut(hypothesesJson(decoded.value(), beam_size));
}

int32_t parakeet_capi_ranked_reading_limit(parakeet_capi_context* /*context*/) {
  // The n-best call above answers the one greedy reading, whatever the beam.
  return 1;
}

int32_t parakeet_capi_transcribe_pcm_logits(parakeet_capi_context* context, const float* /*samples*/,
                                            int32_t /*sample_count*/, int32_t /*sample_rate*/, float** logits,
                                            int32_t* frame_count, int32_t* values_per_frame) {
  using namespace pellumar::parakeetcapi;
  using namespace pellumar::parakeetcapi::capi;
  using namespace pellumar::parakeetcapi::capientry;
  if (logits) *logits = nullptr;
  if (frame_count) *frame_count = 0;
  if (values_per_frame) *values_per_frame = 0;
  if (context) failWith(context, "CTC models are not supported by this Parakeet library");
  return -1;
}

void parakeet_capi_free_logits(float* logits) { std::free(logits); }

int32_t parakeet_capi_decode_window(parakeet_capi_context* context, const float* samples, int32_t sample_count,
                                    parakeet_capi_token** tokens, int32_t* token_count, float** encoder_frames,
                                    int32_t* frame_count, int32_t* width) {
  using namespace pellumar::parakeetcapi;
  using namespace pellumar::parakeetcapi::capi;
  using namespace pellumar::parakeetcapi::capientry;
  if (tokens) *tokens = nullptr;
  if (token_count) *token_count = 0;
  if (encoder_frames) *encoder_frames = nullptr;
  if (frame_count) *frame_count = 0;
  if (width) *width = 0;
  if (!context) return -1;
  if (auto problem = bufferProblem(samples, sample_count, kSampleRate)) {
    failWith(context, *problem);
    return -1;
  }
  std::lock_guard guard(context->lock);
  if (sample_count > context->audioContextSamples) {
    context->fail("The window of " + std::to_string(sample_count) + " samples is longer than the model's audio context of " +
                  std::to_string(context->audioContextSamples) + ".");
    return -1;
  }
  auto decoded = decodeWindow(context->model, context->state, samples, sample_count);
  if (!decoded) {
    context->fail(decoded.error());
    return -1;
  }
  const DecodedWindow& window = decoded.value();
  // Copied out with malloc, so that the caller frees them with the calls of this interface.
  parakeet_capi_token* tokenCopy = nullptr;
  if (tokens && !window.tokens.empty()) {
    tokenCopy = static_cast<parakeet_capi_token*>(std::malloc(window.tokens.size() * sizeof(parakeet_capi_token)));
    if (!tokenCopy) {
      context->fail("Out of memory for the decoded tokens.");
      return -1;
    }
    for (size_t i = 0; i < window.tokens.size(); ++i) {
      const DecodedToken& token = window.tokens[i];
      tokenCopy[i] = {token.id, token.frame, token.duration, token.probability};
    }
  }
  if (encoder_frames) {
    auto* frameCopy = static_cast<float*>(std::malloc(window.encoderFrames.size() * sizeof(float)));
    if (!frameCopy) {
      std::free(tokenCopy);
      context->fail("Out of memory for the encoder output.");
      return -1;
    }
    std::memcpy(frameCopy, window.encoderFrames.data(), window.encoderFrames.size() * sizeof(float));
    *encoder_frames = frameCopy;
  }
  if (tokens) *tokens = tokenCopy;
  if (token_count) *token_count = static_cast<int32_t>(window.tokens.size());
  if (frame_count) *frame_count = window.frames;
  if (width) *width = window.width;
  return 0;
}

void parakeet_capi_free_tokens(parakeet_capi_token* tokens) { std::free(tokens); }

parakeet_capi_stream* parakeet_capi_stream_begin(parakeet_capi_context* context) {
  using namespace pellumar::parakeetcapi;
  using namespace pellumar::parakeetcapi::capi;
  using namespace pellumar::parakeetcapi::capientry;
  return parakeet_capi_stream_begin_lang(context, nullptr);
}

parakeet_capi_stream* parakeet_capi_stream_begin_lang(parakeet_capi_context* context, const char* /*language*/) {
  using namespace pellumar::parakeetcapi;
  using namespace pellumar::parakeetcapi::capi;
  using namespace pellumar::parakeetcapi::capientry;
  if (!context) return nullptr;
  auto* stream = new parakeet_capi_stream;
  stream->context = context;
  return stream;
}

char* parakeet_capi_stream_feed_json(parakeet_capi_stream* stream, const float* samples, int32_t sample_count) {
  using namespace pellumar::parakeetcapi;
  using namespace pellumar::parakeetcapi::capi;
  using namespace pellumar::parakeetcapi::capientry;
  if (!stream) return nullptr;
  parakeet_capi_context* context = stream->context;
  if (stream->finished) return failWith(context, "The stream has been finalised.");
  if (auto problem = bufferProblem(samples, sample_count, kSampleRate)) return failWith(context, *problem);
  std::lock_guard guard(context->lock);
  stream->window.insert(stream->window.end(), samples, samples + sample_count);
  const int64_t newest = stream->newest();
  stream->handled = std::max(stream->handled, onFrameGrid(newest - stream->longestWindow() + kEncoderFrame));
  stream->dropBefore(onFrameGrid(std::max(stream->handled - kLeftContext, newest - stream->longestWindow() + kEncoderFrame)));
  // Nothing new can have ended a second before the newest audio yet.
  if (newest - stream->handled <= kCommitDelay) return copyOut(transcriptJson({}, {}));
  // Too little came since the last decode to be worth another: the words wait for the next one
  // (or the finalise), which hands out everything after the words already handed out.
  if (stream->decodes > 0 && newest - stream->decodedAt < kDecodeEvery) return copyOut(transcriptJson({}, {}));
  auto decoded = decode(context->model, context->state, stream->window.data(),
                        static_cast<int32_t>(stream->window.size()), stream->windowStart, nullptr, nullptr);
  ++stream->decodes;
  stream->decodedAt = newest;
  if (!decoded) {
    context->fail(decoded.error());
    return nullptr;
  }
  const auto words = stream->freshWords(std::move(decoded.value().words));
  const auto open = std::find_if(words.begin(), words.end(),
                                 [&](const DecodedWord& word) { return word.end > newest - kCommitDelay; });
  const std::vector<DecodedWord> committed(words.begin(), open);
  if (!committed.empty()) stream->handled = std::max(stream->handled, committed.back().end);
  // Audio that holds no word up to a little before the word still open (or up to the last
  // seconds) needs no decode again.
  const int64_t quietUntil = open != words.end() ? open->start - kLeadIn : newest - kQuietTail;
  stream->handled = std::max(stream->handled, onFrameGrid(quietUntil));
  return copyOut(transcriptJson(joinedWords(committed), committed));
}

char* parakeet_capi_stream_finalize_json(parakeet_capi_stream* stream) {
  using namespace pellumar::parakeetcapi;
  using namespace pellumar::parakeetcapi::capi;
  using namespace pellumar::parakeetcapi::capientry;
  if (!stream) return nullptr;
  parakeet_capi_context* context = stream->context;
  if (stream->finished) return failWith(context, "The stream has been finalised.");
  std::lock_guard guard(context->lock);
  stream->finished = true;
  if (stream->window.empty()) return copyOut(transcriptJson({}, {}));
  auto decoded = decode(context->model, context->state, stream->window.data(),
                        static_cast<int32_t>(stream->window.size()), stream->windowStart, nullptr, nullptr);
  ++stream->decodes;
  stream->dropBefore(stream->newest());
  if (!decoded) {
    context->fail(decoded.error());
    return nullptr;
  }
  const auto words = stream->freshWords(std::move(decoded.value().words));
  return copyOut(transcriptJson(joinedWords(words), words));
}

void parakeet_capi_stream_free(parakeet_capi_stream* stream) { delete stream; }

}  // extern "C"

namespace pellumar::parakeetcapi {

int32_t streamDecodeCount(const parakeet_capi_stream* stream) { return stream ? stream->decodes : 0; }

}  // namespace pellumar::parakeetcapi
