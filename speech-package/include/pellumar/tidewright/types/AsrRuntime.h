#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/tidewright/spotting/KeywordSpotter.h"
#include "pellumar/tidewright/types/TensorDiagnostics.h"
#include "pellumar/tidewright/types/AsrCapabilities.h"
#include "pellumar/tidewright/types/AsrFailure.h"
#include "pellumar/tidewright/types/DecodingMode.h"
#include "pellumar/tidewright/types/RuntimeRequest.h"
#include "pellumar/tidewright/types/Transcript.h"

namespace pellumar::TidewrightAudio {

// A runtime adapter. Every call blocks; the recogniser makes them from its one serial queue, so an
// implementation needs no locks for them. Implementations are shared, never copied.
class AsrRuntime {
 public:
  virtual ~AsrRuntime() = default;

  virtual DecodingMode mode() const = 0;
  virtual AsrCapabilities capabilities() const = 0;
  // A spotter over the runtime's CTC vocabulary; absent without a CTC head.
  virtual std::optional<KeywordSpotter> keywordSpotter() const = 0;

  virtual Expected<RuntimeResult, AsrFailure> transcribe(const QString& file, const RuntimeRequest& request) = 0;
  // 16 kHz mono samples.
  virtual Expected<RuntimeResult, AsrFailure> transcribe(const std::vector<float>& samples,
                                                         const RuntimeRequest& request) = 0;
  // Loads and runs the models once, so that the first real call is fast.
  virtual Status<AsrFailure> warmUp() = 0;
  // The observer of the runtime's tensors from the next call on; a runtime that exchanges no
  // tensors it could show ignores it. Set before the runtime is first used.
  virtual void setTensorDiagnostics(TensorDiagnostics diagnostics) = 0;
  // In the order the beam search ranks them.
  virtual Expected<std::vector<TranscriptAlternative>, AsrFailure> alternatives(const std::vector<float>& samples,
                                                                                int beamSize, int nbest,
                                                                                const RuntimeRequest& request) = 0;
};

}  // namespace pellumar::TidewrightAudio
