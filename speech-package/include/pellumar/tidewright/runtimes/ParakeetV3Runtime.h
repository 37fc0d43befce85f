#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/parakeetruntime/results/ParakeetTdtV3Result.h"
#include "pellumar/tidewright/types/AsrRuntime.h"

namespace pellumar::parakeetruntime {
class ParakeetTdtV3;
}

namespace pellumar::TidewrightAudio {

// The adapter over the 0.6B v3 TDT model and the unified English RNN-T model. Always `tdt`, no
// keyword spotter, no CTC data (a request for it is ignored); the model itself polls the
// cancellation between its own steps.
class ParakeetV3Runtime final : public AsrRuntime {
 public:
  // The factory sets the capabilities (77 for v3, 140 for the unified model).
  ParakeetV3Runtime(std::unique_ptr<parakeetruntime::ParakeetTdtV3> model, AsrCapabilities capabilities);
  ~ParakeetV3Runtime() override;

  DecodingMode mode() const override { return DecodingMode::tdt; }
  AsrCapabilities capabilities() const override { return capabilities_; }
  std::optional<KeywordSpotter> keywordSpotter() const override { return std::nullopt; }

  Expected<RuntimeResult, AsrFailure> transcribe(const QString& file, const RuntimeRequest& request) override;
  Expected<RuntimeResult, AsrFailure> transcribe(const std::vector<float>& samples,
                                                 const RuntimeRequest& request) override;
  Status<AsrFailure> warmUp() override;
  void setTensorDiagnostics(TensorDiagnostics diagnostics) override;
  // The beam search's hypotheses with normalised scores, in its order.
  Expected<std::vector<TranscriptAlternative>, AsrFailure> alternatives(const std::vector<float>& samples,
                                                                        int beamSize, int nbest,
                                                                        const RuntimeRequest& request) override;

 private:
  // Tokens with their texts and times, and the model's timed words.
  RuntimeResult convert(const parakeetruntime::ParakeetTdtV3Result& result) const;

  AsrCapabilities capabilities_;
  std::unique_ptr<parakeetruntime::ParakeetTdtV3> model_;
};

}  // namespace pellumar::TidewrightAudio
