#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/parakeetruntime/base/ParakeetError.h"
#include "pellumar/parakeetruntime/results/ParakeetTdtV3Result.h"
#include "pellumar/platform/parakeet/ParakeetModelFile.h"

struct parakeet_capi_context;

namespace pellumar::parakeetruntime {

// One decode of a window: the library's greedy reading (token ids with their emission frames and
// durations, the blank left out) and the encoder output it was decoded from, `frames` × `width`
// floats, frame after frame.
struct EncodedWindow {
  ParakeetTdtV3Result result;
  std::vector<float> encoderFrames;
  int frames = 0;
  int width = 0;
};

// A Parakeet model file loaded through the platform's binding of the Parakeet library.
class ParakeetModel {
 public:
  // Loads the file; the library's refusal is passed on as its own words.
  static Expected<std::shared_ptr<ParakeetModel>, ParakeetFailure> load(const QString& path);
  ~ParakeetModel();
  ParakeetModel(const ParakeetModel&) = delete;
  ParakeetModel& operator=(const ParakeetModel&) = delete;

  // Decodes up to the model's audio context of 16 kHz mono samples.
  Expected<EncodedWindow, ParakeetFailure> decodeWindow(const std::vector<float>& samples,
                                                        const std::vector<QString>& pieces) const;

 private:
  explicit ParakeetModel(parakeet_capi_context* context) : context_(context) {}
  parakeet_capi_context* context_;
};

}  // namespace pellumar::parakeetruntime
