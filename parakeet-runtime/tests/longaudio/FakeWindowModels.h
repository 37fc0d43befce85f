#pragma once

#include <pthread.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "pellumar/parakeetruntime/longaudio/WindowLoop110M.h"

namespace pellumar::parakeetruntime::longaudio110m::fakemodels {

constexpr int64_t blank = 1024;

// A recording whose every encoder frame carries its CTC class in its samples, and what a perfect
// reading of it is: the tokens in order, each at the absolute frame where its run begins.
struct Script {
  std::vector<float> samples;
  std::vector<int64_t> classes;  // per absolute frame
  std::vector<int> tokens;
  std::vector<int64_t> tokenFrames;
};

// Runs of one to three frames with blank gaps of one to six, and now and then a token held for
// 40 frames, longer than a whole overlap's middle, so that some hand-overs fall inside a token.
// Neighbouring runs may repeat a token: the blank between them makes it two.
inline Script script(int64_t frames, unsigned seed) {
  std::mt19937 random(seed);
  Script s;
  s.classes.assign(static_cast<size_t>(frames), blank);
  int64_t f = 0;
  int previous = 5;
  while (f < frames) {
    f += 1 + static_cast<int64_t>(random() % 6);
    if (f >= frames) break;
    const int token = random() % 4 == 0 ? previous : static_cast<int>(random() % 1024);
    const int64_t length = random() % 25 == 0 ? 40 : 1 + static_cast<int64_t>(random() % 3);
    s.tokens.push_back(token);
    s.tokenFrames.push_back(f);
    for (int64_t i = f; i < std::min(frames, f + length); ++i) s.classes[static_cast<size_t>(i)] = token;
    f += length;
    previous = token;
  }
  s.samples.reserve(static_cast<size_t>(frames * 1280));
  for (const int64_t c : s.classes) s.samples.insert(s.samples.end(), 1280, static_cast<float>(c));
  return s;
}

inline std::string threadName() {
  char name[16] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  return name;
}

// An encoder that reads each frame's class back from its samples, and a TDT decoder that emits a
// token where its run begins inside the frames it is given. The log-probabilities of a frame all
// hold its absolute frame number, so that a merged frame shows where it came from.
class FakeWindowModels final : public WindowModels {
 public:
  void beginCall(bool usesCarriedTdtState) override { carried = usesCarriedTdtState; }

  Expected<Parakeet110MEncoder::Prepared, ParakeetFailure> prepare(std::span<const float> samples,
                                                                  const WindowOptions& options) override {
    {
      std::lock_guard lock(mutex);
      prepared.push_back(options);
      preparedOn.push_back(threadName());
    }
    if (onPrepare) onPrepare(static_cast<int>(prepared.size()) - 1);
    return Parakeet110MEncoder::Prepared{0, options.firstFrame, std::vector<float>(samples.begin(), samples.end())};
  }

  Expected<Parakeet110MEncoder::Encoded, ParakeetFailure> runEncoder(const Parakeet110MEncoder::Prepared& window) override {
    const int index = encoded++;
    if (failEncoderAt == index) return unexpected(ParakeetFailure(ParakeetError::badConfig(QStringLiteral("encoder failed"))));
    Parakeet110MEncoder::Encoded out;
    out.firstFrame = window.firstFrame;
    out.width = 1;
    out.frames = EncoderWindow::validEncoderFrames(static_cast<int64_t>(window.audio.size()));
    for (int64_t f = 0; f < out.frames; ++f) out.encoder.push_back(window.audio[static_cast<size_t>(f * 1280)]);
    return out;
  }

  Parakeet110MEncoder::Window finish(const Parakeet110MEncoder::Encoded& e, bool retain) override {
    Parakeet110MEncoder::Window w;
    w.firstFrame = e.firstFrame;
    w.frames = e.frames;
    for (int64_t f = 0; f < e.frames; ++f) {
      const auto c = static_cast<int64_t>(std::lround(e.encoder[static_cast<size_t>(f)]));
      w.ctcTokens.push_back(c);
      w.blankLogProbs.push_back(c == blank ? 0.0f : -10.0f);
    }
    if (retain) {
      w.values.emplace();
      for (int64_t f = 0; f < e.frames; ++f) w.values->insert(w.values->end(), 1025, static_cast<float>(e.firstFrame + f));
    }
    return w;
  }

  Expected<TdtGreedyDecoding::Tokens, ParakeetFailure> decodeTdt(const Parakeet110MEncoder::Window& w, int64_t keepFrom,
                                                                 int64_t keepTo) override {
    const int running = ++inFlight;
    maxInFlight = std::max(maxInFlight.load(), running);
    const int index = decoded++;
    {
      std::lock_guard lock(mutex);
      decodedOn.push_back(threadName());
      ranges.emplace_back(w.firstFrame + keepFrom, w.firstFrame + keepTo);
    }
    TdtGreedyDecoding::Tokens tokens;
    for (int64_t i = keepFrom; i < keepTo; ++i) {
      const int64_t c = w.ctcTokens[static_cast<size_t>(i)];
      if (c != blank && (i == 0 || w.ctcTokens[static_cast<size_t>(i - 1)] != c)) {
        tokens.ids.push_back(static_cast<int>(c));
        tokens.frames.push_back(static_cast<int>(i));
      }
    }
    --inFlight;
    if (failTdtAt == index) return unexpected(ParakeetFailure(ParakeetError::badConfig(QStringLiteral("decoder failed"))));
    return tokens;
  }

  std::function<void(int)> onPrepare;  // set by a case that acts when a window is prepared
  int failEncoderAt = -1;
  int failTdtAt = -1;
  bool carried = false;
  std::mutex mutex;
  std::vector<WindowOptions> prepared;
  std::vector<std::string> preparedOn;
  std::vector<std::string> decodedOn;
  std::vector<std::pair<int64_t, int64_t>> ranges;  // absolute
  std::atomic<int> encoded{0};
  std::atomic<int> decoded{0};
  std::atomic<int> inFlight{0};
  std::atomic<int> maxInFlight{0};
};

}  // namespace pellumar::parakeetruntime::longaudio110m::fakemodels
