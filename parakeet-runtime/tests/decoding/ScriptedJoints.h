#pragma once

#include <deque>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "pellumar/parakeetruntime/decoding/BeamNetworks.h"
#include "pellumar/parakeetruntime/decoding/TransducerJoint.h"

namespace pellumar::parakeetruntime::testsupport {

// A joint whose greedy choice at each frame is scripted: the decisions (token, duration index) of
// a frame are given in order, and once they run out the frame answers a blank of duration index
// `restDuration`. It records every fed token and every frame it was asked about.
class ScriptedJoint final : public TransducerJoint {
 public:
  ScriptedJoint(int blank, int durationClasses, int restDuration = 1)
      : blank_(blank), durations_(durationClasses), rest_(restDuration) {}

  void script(int frame, std::vector<std::pair<int, int>> decisions) {
    for (const auto& decision : decisions) script_[frame].push_back(decision);
  }
  void start() override { ++starts; }
  void feed(int token) override { fed.push_back(token); }
  std::span<const float> logits(int frame) override {
    asked.push_back(frame);
    std::pair<int, int> decision{blank_, rest_};
    auto& queue = script_[frame];
    if (!queue.empty()) {
      decision = queue.front();
      queue.pop_front();
    }
    logits_.assign(static_cast<size_t>(blank_ + 1 + durations_), 0.0f);
    logits_[static_cast<size_t>(decision.first)] = 5.0f;
    if (durations_ > 0) logits_[static_cast<size_t>(blank_ + 1 + decision.second)] = 5.0f;
    return logits_;
  }

  int starts = 0;
  std::vector<int> fed;
  std::vector<int> asked;

 private:
  int blank_;
  int durations_;
  int rest_;
  std::map<int, std::deque<std::pair<int, int>>> script_;
  std::vector<float> logits_;
};

// Beam networks whose joint logits are a function of the frame and the last token fed; the state
// is the list of tokens fed so far, so hypotheses can be told apart by it.
class ScriptedBeamNetworks final : public BeamNetworks {
 public:
  using Logits = std::function<std::vector<float>(int frame, int lastToken)>;
  explicit ScriptedBeamNetworks(Logits logits) : logits_(std::move(logits)) {}

  PredictorState initialState() override { return {}; }
  void predict(int token, const PredictorState& from, std::vector<float>& output, PredictorState& next) override {
    ++predictions;
    output = {static_cast<float>(token)};
    next = from;
    next.hidden.push_back(static_cast<float>(token));
  }
  std::span<const float> jointLogits(int frame, const std::vector<float>& output) override {
    ++jointCalls;
    frames.push_back(frame);
    current_ = logits_(frame, static_cast<int>(output.at(0)));
    return current_;
  }

  int predictions = 0;
  int jointCalls = 0;
  std::vector<int> frames;

 private:
  Logits logits_;
  std::vector<float> current_;
};

}  // namespace pellumar::parakeetruntime::testsupport
