// Streaming on a session: each step decodes the audio heard so far over a bounded window; words
// that end at least the stable lag before the newest audio become stable and are never decoded
// again, the rest of the decode is the tentative tail that the next step may revise.
#include <algorithm>
#include <cstdint>

#include "TranscribeObjects.h"
#include "pellumar/runtime/engine/transcribe/TranscribeCapi.h"

namespace pellumar::transcribecapi {

namespace streaming {

constexpr int64_t kSamplesPerMillisecond = 16;
// A step decodes again only once this much new audio came: a live preview feeds a tenth of a
// second at a time, and a decode on each piece would cost several times real time.
constexpr int64_t kDecodeEvery = 16000 / 2;
// Audio kept before the newest stable word, so the next word is heard in its context.
constexpr int64_t kLeftContext = 3 * 16000;
// Every window starts on the encoder's 80 ms grid, so a word's times fall on the same frames from
// one decode to the next.
constexpr int64_t kEncoderFrame = 1280;

int64_t onFrameGrid(int64_t sample) { return std::max<int64_t>(0, sample / kEncoderFrame * kEncoderFrame); }

void dropBefore(StreamState& stream, int64_t sample) {
  const int64_t cut = std::clamp<int64_t>(onFrameGrid(sample), stream.windowStart, stream.newest());
  stream.window.erase(stream.window.begin(), stream.window.begin() + (cut - stream.windowStart));
  stream.windowStart = cut;
}

// Decodes the window; words that end by `stableUntil` become stable, the others are the tail.
transcribe_status step(transcribe_session& session, int64_t stableUntil) {
  StreamState& stream = session.stream;
  stream.decodedAt = stream.newest();
  if (stream.window.empty()) {
    stream.tentative.clear();
    return TRANSCRIBE_STATUS_OK;
  }
  auto decoded = parakeetcapi::decode(session.model->library, session.state, stream.window.data(),
                                      static_cast<int32_t>(stream.window.size()), stream.windowStart, nullptr, nullptr);
  if (!decoded) return TRANSCRIBE_STATUS_DECODE_FAILED;
  std::string tail;
  for (const auto& word : decoded.value().words) {
    // A word lying mostly before what is stable was handed out already.
    if (word.start + word.end < 2 * stream.handled) continue;
    if (tail.empty() && word.end <= stableUntil) {
      stream.stable += word.text + ' ';
      ++stream.stableWords;
      stream.handled = std::max(stream.handled, word.end);
      continue;
    }
    if (!tail.empty()) tail += ' ';
    tail += word.text;
  }
  stream.tentative = std::move(tail);
  return TRANSCRIBE_STATUS_OK;
}

void report(const StreamState& stream, transcribe_stream_update* update, int32_t stableBefore) {
  if (!update) return;
  update->audio_ms = stream.newest() / kSamplesPerMillisecond;
  update->n_stable_words = stream.stableWords;
  update->stable_changed = stream.stableWords != stableBefore;
}

}  // namespace streaming

}  // namespace pellumar::transcribecapi

extern "C" {

void transcribe_stream_params_init(transcribe_stream_params* params) {
  if (!params) return;
  params->window_ms = 30000;
  params->stable_lag_ms = 1000;
}

transcribe_status transcribe_stream_begin(transcribe_session* session, const transcribe_run_params* /*run_params*/,
                                          const transcribe_stream_params* stream_params) {
  using namespace pellumar::transcribecapi::streaming;
  if (!session) return TRANSCRIBE_STATUS_INVALID_ARGUMENT;
  if (session->stream.begun) return TRANSCRIBE_STATUS_WRONG_STATE;
  transcribe_stream_params params;
  transcribe_stream_params_init(&params);
  if (stream_params && stream_params->window_ms > 0) params.window_ms = stream_params->window_ms;
  if (stream_params && stream_params->stable_lag_ms > 0) params.stable_lag_ms = stream_params->stable_lag_ms;
  auto& stream = session->stream;
  stream = {};
  stream.begun = true;
  stream.windowSamples =
      std::min<int64_t>(static_cast<int64_t>(params.window_ms) * kSamplesPerMillisecond, session->model->audioContextSamples);
  stream.stableLagSamples = static_cast<int64_t>(params.stable_lag_ms) * kSamplesPerMillisecond;
  return TRANSCRIBE_STATUS_OK;
}

void transcribe_stream_update_init(transcribe_stream_update* update) {
  if (update) *update = transcribe_stream_update{};
}

transcribe_status transcribe_stream_feed(transcribe_session* session, const float* samples, int32_t n_samples,
                                         transcribe_stream_update* update) {
  using namespace pellumar::transcribecapi::streaming;
  if (!session || !samples || n_samples < 1) return TRANSCRIBE_STATUS_INVALID_ARGUMENT;
  auto& stream = session->stream;
  if (!stream.begun || stream.finished) return TRANSCRIBE_STATUS_WRONG_STATE;
  const int32_t stableBefore = stream.stableWords;
  stream.window.insert(stream.window.end(), samples, samples + n_samples);
  const int64_t newest = stream.newest();
  // Audio that falls out of the window can no longer be decoded: what it held is given up.
  stream.handled = std::max(stream.handled, onFrameGrid(newest - stream.windowSamples + kEncoderFrame));
  dropBefore(stream, std::max(stream.handled - kLeftContext, newest - stream.windowSamples + kEncoderFrame));
  if (stream.decodedAt < 0 || newest - stream.decodedAt >= kDecodeEvery) {
    const transcribe_status status = step(*session, newest - stream.stableLagSamples);
    if (status != TRANSCRIBE_STATUS_OK) return status;
  }
  report(stream, update, stableBefore);
  return TRANSCRIBE_STATUS_OK;
}

transcribe_status transcribe_stream_finalize(transcribe_session* session, transcribe_stream_update* update) {
  using namespace pellumar::transcribecapi::streaming;
  if (!session) return TRANSCRIBE_STATUS_INVALID_ARGUMENT;
  auto& stream = session->stream;
  if (!stream.begun || stream.finished) return TRANSCRIBE_STATUS_WRONG_STATE;
  stream.finished = true;
  const int32_t stableBefore = stream.stableWords;
  // At the end every word is stable, even one whose last frame reaches past the audio.
  const transcribe_status status = step(*session, INT64_MAX);
  if (status != TRANSCRIBE_STATUS_OK) return status;
  dropBefore(stream, stream.newest());
  report(stream, update, stableBefore);
  return TRANSCRIBE_STATUS_OK;
}

void transcribe_stream_text_init(transcribe_stream_text* text) {
  if (text) *text = transcribe_stream_text{};
}

transcribe_status transcribe_stream_get_text(const transcribe_session* session, transcribe_stream_text* text) {
  if (!session || !text) return TRANSCRIBE_STATUS_INVALID_ARGUMENT;
  if (!session->stream.begun) return TRANSCRIBE_STATUS_WRONG_STATE;
  text->stable = session->stream.stable.c_str();
  text->tentative = session->stream.tentative.c_str();
  return TRANSCRIBE_STATUS_OK;
}

}  // extern "C"
