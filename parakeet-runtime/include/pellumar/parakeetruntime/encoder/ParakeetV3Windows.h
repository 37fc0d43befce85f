#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/parakeetruntime/base/ParakeetError.h"
#include "pellumar/parakeetruntime/encoder/ParakeetEncoderModel.h"
#include "pellumar/parakeetruntime/folder/ParakeetTdtV3.h"
#include "pellumar/parakeetruntime/tensor/TensorStorage.h"

namespace pellumar::parakeetruntime {

// The v3 runtime's window models: per window length a library state sized for it and the
// page-aligned snapshot of its encoder output [1, 1024, E] (channel by channel) that the decoders
// read, loaded on first use and kept per length (or only the last one, when not all are kept).
class ParakeetV3Windows {
 public:
  struct WindowModels {
    ParakeetTdtV3::Window window;
    std::unique_ptr<ParakeetWindowState> state;
    EncoderOutput output;
    ParakeetTensors::Tensor featuresSnapshot;
  };
  // The snapshot stays valid until the next encoding of the same window length.
  struct Encoded {
    const ParakeetTensors::Tensor* features = nullptr;
    int64_t frames = 0;
  };
  // Polled between model runs; its error ends the encoding and is passed on unchanged.
  using CancellationCheck = std::function<Status<ParakeetFailure>()>;

  ParakeetV3Windows(std::shared_ptr<ParakeetEncoderModel> model, std::optional<std::vector<ParakeetTdtV3::Window>> windows,
                    bool keepsAllWindows);

  // The window models for a request window length, loading them when needed: the configured
  // window of that length, or 240,000 samples without a function name when none is configured.
  Expected<WindowModels*, ParakeetFailure> windowModels(int64_t requestWindowSamples);

  // The front end and encoder over n ≤ the window's samples: the library must report the mel
  // frames of n samples ("Incorrect v3 mel valid length") and the window's encoder frames
  // ("Incorrect v3 encoder valid length"); the valid frames are those of n samples.
  Expected<Encoded, ParakeetFailure> encode(std::span<const float> samples, int64_t requestWindowSamples,
                                            const CancellationCheck& checkCancellation);

  // The window lengths whose models are loaded, ascending.
  std::vector<int64_t> loadedWindowSamples() const;

  // A v3 instance without experimental long audio takes one 15-second window at most.
  static Status<ParakeetFailure> checkSampleCount(int64_t samples, bool allowExperimentalLongAudio);

 private:
  std::shared_ptr<ParakeetEncoderModel> model_;
  std::optional<std::vector<ParakeetTdtV3::Window>> windows_;
  bool keepsAllWindows_;
  std::map<int64_t, std::unique_ptr<WindowModels>> loaded_;
};

}  // namespace pellumar::parakeetruntime
