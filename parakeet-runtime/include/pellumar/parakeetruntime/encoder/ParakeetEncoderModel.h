#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/parakeetruntime/base/ParakeetError.h"

struct parakeet_context;
struct parakeet_state;

namespace pellumar::parakeetruntime {

// The weights of a Parakeet model file, loaded once and without a decoding state: every window
// length gets a state of its own over them (ParakeetWindowState), so that the weights are in
// memory once however many window lengths are loaded.
class ParakeetEncoderModel {
 public:
  // The library's refusal is passed on in its own words.
  static Expected<std::shared_ptr<ParakeetEncoderModel>, ParakeetFailure> load(const QString& path);
  ~ParakeetEncoderModel();
  ParakeetEncoderModel(const ParakeetEncoderModel&) = delete;
  ParakeetEncoderModel& operator=(const ParakeetEncoderModel&) = delete;

  // Values per encoder frame.
  int width() const { return width_; }
  // The library's version, part of what a derived file was made by.
  static QString libraryVersion();

 private:
  friend class ParakeetWindowState;
  ParakeetEncoderModel(parakeet_context* context, int width) : context_(context), width_(width) {}
  parakeet_context* context_;
  int width_;
};

// The window arithmetic of both runtimes, 16 kHz samples in 10 ms mel frames (160 samples) and
// 80 ms encoder frames (eight mel frames).
namespace EncoderWindow {
// The longest window either runtime sizes a state for: 60 s, twice the longest window of the
// model families. A state allocates and encodes a whole window at once, so a length a folder's
// configuration claims is bounded before it sizes anything.
constexpr int64_t longestWindowSamples = 960000;
// Mel frames the library computes for n samples (centred frames: one more than whole hops).
constexpr int64_t melFrames(int64_t samples) { return samples / 160 + 1; }
// Encoder frames of a window of that many samples: the mel frames taken eight at a time, the last
// group partial.
constexpr int64_t encoderFrames(int64_t windowSamples) { return (melFrames(windowSamples) + 7) / 8; }
// Of those, the frames that hold the n given samples rather than the window's silent tail: the
// whole hops' mel frames, eight at a time.
constexpr int64_t validEncoderFrames(int64_t samples) { return (samples / 160 + 7) / 8; }
}  // namespace EncoderWindow

// What one window's encoding gave: `capacity` encoder frames (the window length's, whatever the
// number of samples given), `width` values each, frame after frame, and the mel frames the
// library computed for the samples.
struct EncoderOutput {
  int64_t melFrames = 0;
  int64_t capacity = 0;
  int64_t width = 0;
  std::vector<float> values;
};

// One library state sized for one window length: the mel front end and the encoder's graph are
// made for exactly that many samples when the state is created, and every encoding of the window
// reuses them. A window of fewer samples is followed by silence, as a fixed-length model sees it.
class ParakeetWindowState {
 public:
  // Creates the state and runs the window once on silence, which sizes its graph and buffers.
  static Expected<std::unique_ptr<ParakeetWindowState>, ParakeetFailure> create(std::shared_ptr<ParakeetEncoderModel> model,
                                                                                int64_t windowSamples);
  ~ParakeetWindowState();
  ParakeetWindowState(const ParakeetWindowState&) = delete;
  ParakeetWindowState& operator=(const ParakeetWindowState&) = delete;

  int64_t windowSamples() const { return windowSamples_; }
  const ParakeetEncoderModel& model() const { return *model_; }

  // The mel front end over at most windowSamples() samples; answers the mel frames it computed.
  // More samples than the window holds: badConfig("Window longer than its model").
  Expected<int64_t, ParakeetFailure> frontEnd(std::span<const float> samples);
  // The encoder over the state's mel features, into `output` (whose buffer is reused).
  Status<ParakeetFailure> encoder(EncoderOutput& output);
  // Both in turn.
  Status<ParakeetFailure> encode(std::span<const float> samples, EncoderOutput& output);

 private:
  ParakeetWindowState(std::shared_ptr<ParakeetEncoderModel> model, parakeet_state* state, int64_t windowSamples)
      : model_(std::move(model)), state_(state), windowSamples_(windowSamples) {}
  std::shared_ptr<ParakeetEncoderModel> model_;
  parakeet_state* state_;
  int64_t windowSamples_;
};

}  // namespace pellumar::parakeetruntime
