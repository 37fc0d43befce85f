#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/parakeetruntime/results/ParakeetResult.h"
#include "pellumar/tidewright/runtimes/RuntimeBuildFailure.h"
#include "pellumar/tidewright/runtimes/RuntimeSelection.h"
#include "pellumar/tidewright/types/AsrRuntime.h"

namespace pellumar::parakeetruntime {
class ParakeetTdtCtc110M;
}

namespace pellumar::TidewrightAudio {

// The adapter over the 110M model with its TDT and CTC heads. Mode, capabilities (39 or 34) and
// the CTC layout come from the selection; the keyword spotter is built over the folder's
// vocabulary. It checks cancellation before and after each model call: a result computed while
// the caller cancelled is dropped.
class Parakeet110MRuntime final : public AsrRuntime {
 public:
  // "The 110M adapter requires a CTC layout" before anything loads; the runtime's, the
  // vocabulary's and the spotter's failures as they came.
  static Expected<std::shared_ptr<Parakeet110MRuntime>, RuntimeBuildFailure> make(const QString& directory,
                                                                     const RuntimeSelection& selection,
                                                                     ComputeUnits computeUnits, const QString& cache);
  ~Parakeet110MRuntime() override;

  DecodingMode mode() const override { return mode_; }
  AsrCapabilities capabilities() const override { return capabilities_; }
  std::optional<KeywordSpotter> keywordSpotter() const override { return keywordSpotter_; }
  const std::vector<QString>& pieces() const { return pieces_; }
  const CtcConfiguration& ctcConfiguration() const { return ctcConfiguration_; }

  Expected<RuntimeResult, AsrFailure> transcribe(const QString& file, const RuntimeRequest& request) override;
  Expected<RuntimeResult, AsrFailure> transcribe(const std::vector<float>& samples,
                                                 const RuntimeRequest& request) override;
  // One second of silence through the same path as a real call.
  Status<AsrFailure> warmUp() override;
  // Its encoder runs inside the library as one call: no tensor of its own to show.
  void setTensorDiagnostics(TensorDiagnostics) override {}
  // Always "ranked alternatives": this model has no beam search.
  Expected<std::vector<TranscriptAlternative>, AsrFailure> alternatives(const std::vector<float>& samples,
                                                                        int beamSize, int nbest,
                                                                        const RuntimeRequest& request) override;

 private:
  Parakeet110MRuntime() = default;
  // The model's answer as the package's result, unless the caller cancelled meanwhile.
  Expected<RuntimeResult, AsrFailure> finish(
      Expected<parakeetruntime::ParakeetResult, parakeetruntime::ParakeetFailure> result,
      const RuntimeRequest& request) const;

  DecodingMode mode_ = DecodingMode::ctc;
  AsrCapabilities capabilities_;
  std::optional<KeywordSpotter> keywordSpotter_;
  std::unique_ptr<parakeetruntime::ParakeetTdtCtc110M> model_;
  std::vector<QString> pieces_;
  CtcConfiguration ctcConfiguration_;
};

}  // namespace pellumar::TidewrightAudio
