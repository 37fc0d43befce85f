#pragma once

#include <QString>
#include <cmath>
#include <cstdint>
#include <deque>
#include <random>
#include <span>
#include <vector>

#include "pellumar/parakeetruntime/longaudio/v3/V3WindowDecoder.h"

// Audio that says which tokens it holds: a token with id k at absolute encoder frame F is the
// whole frame F at the level k / 10,000, everything else silence. A fake encoder reads the tokens
// back from any window whose start is a whole frame, so that a window loop over it must give back
// exactly the tokens written, each once, on its absolute frame.
namespace pellumar::parakeetruntime::testsupport {

inline constexpr int64_t frame = 1280;
inline constexpr float levelPerId = 1.0f / 10000.0f;

struct SyntheticRecording {
  std::vector<float> samples;
  std::vector<int> ids;
  std::vector<int> frames;  // absolute
};

// Words of 3 to 6 tokens, one token every other frame, separated by pauses drawn from
// [pauseMin, pauseMax] frames: pauses of 2 frames or more (160 ms) give the planner cuts; of 1
// they give it none.
inline SyntheticRecording syntheticRecording(int64_t samples, int pauseMin, int pauseMax, uint32_t seed) {
  SyntheticRecording recording;
  recording.samples.assign(static_cast<size_t>(samples), 0.0f);
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> wordLength(3, 6);
  std::uniform_int_distribution<int> pause(pauseMin, pauseMax);
  std::uniform_int_distribution<int> id(1, 8000);
  const auto frames = static_cast<int>(samples / frame);
  int f = 1;
  while (f < frames - 1) {
    const int length = wordLength(random);
    for (int t = 0; t < length && f < frames - 1; ++t, f += 2) {
      const int token = id(random);
      recording.ids.push_back(token);
      recording.frames.push_back(f);
      for (int64_t s = 0; s < frame; ++s) recording.samples[static_cast<size_t>(f * frame + s)] = static_cast<float>(token) * levelPerId;
    }
    f += pause(random);
  }
  return recording;
}

// The tokens a window holds, frames counted from its first sample.
inline ParakeetTdtV3Result readTokens(std::span<const float> samples) {
  std::vector<int> ids;
  std::vector<int> frames;
  for (size_t f = 0; f * frame < samples.size(); ++f) {
    const float level = samples[f * frame];
    if (level > 0) {
      ids.push_back(static_cast<int>(std::lround(level / levelPerId)));
      frames.push_back(static_cast<int>(f));
    }
  }
  return ParakeetTdtV3Result(QString(), std::move(ids), std::move(frames));
}

// A window decoder whose decode reads the tokens back, or answers scripted results and failures
// in turn; it records every call's sample count and the request window size at the time.
class FakeWindowDecoder final : public ParakeetV3LongAudio::WindowDecoder {
 public:
  struct Call {
    size_t samples = 0;
    int64_t requestWindowSamples = 0;
  };
  explicit FakeWindowDecoder(int64_t requestWindowSamples) : request_(requestWindowSamples) {}

  Expected<ParakeetTdtV3Result, ParakeetFailure> decode(std::span<const float> samples,
                                                        const ParakeetV3LongAudio::CheckCancellation& check) override {
    calls.push_back({samples.size(), request_});
    if (auto cancelled = check(); !cancelled) return unexpected(cancelled.error());
    if (scripted.empty()) return readTokens(samples);
    auto next = std::move(scripted.front());
    scripted.pop_front();
    return next;
  }
  int64_t requestWindowSamples() const override { return request_; }
  void setRequestWindowSamples(int64_t samples) override { request_ = samples; }
  QString detokenize(std::span<const int> tokenIDs) const override {
    QString text;
    for (const int id : tokenIDs) text += QStringLiteral("<%1>").arg(id);
    return text;
  }

  std::deque<Expected<ParakeetTdtV3Result, ParakeetFailure>> scripted;
  std::vector<Call> calls;

 private:
  int64_t request_;
};

inline const ParakeetV3LongAudio::CheckCancellation neverStops = [] { return Status<ParakeetFailure>(Done{}); };

}  // namespace pellumar::parakeetruntime::testsupport
