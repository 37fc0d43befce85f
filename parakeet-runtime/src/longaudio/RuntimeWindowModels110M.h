#pragma once

#include "pellumar/parakeetruntime/folder/ParakeetTdtCtc110M.h"
#include "pellumar/parakeetruntime/longaudio/WindowLoop110M.h"

namespace pellumar::parakeetruntime::longaudio110m {

// The runtime's own models as the window loop uses them: its rungs and encoder, and its CPU TDT
// decoder with the call's carried state.
class RuntimeWindowModels final : public WindowModels {
 public:
  explicit RuntimeWindowModels(ParakeetTdtCtc110M& runtime);

  void beginCall(bool usesCarriedTdtState) override;
  Expected<Parakeet110MEncoder::Prepared, ParakeetFailure> prepare(std::span<const float> samples,
                                                                  const WindowOptions& options) override;
  Expected<Parakeet110MEncoder::Encoded, ParakeetFailure> runEncoder(const Parakeet110MEncoder::Prepared& prepared) override;
  Parakeet110MEncoder::Window finish(const Parakeet110MEncoder::Encoded& encoded, bool retainCtcProbabilities) override;
  Expected<TdtGreedyDecoding::Tokens, ParakeetFailure> decodeTdt(const Parakeet110MEncoder::Window& window, int64_t keepFrom,
                                                                 int64_t keepTo) override;

  static LoopSettings settingsOf(const ParakeetTdtCtc110M& runtime);

 private:
  ParakeetTdtCtc110M& runtime_;
  TdtGreedyDecoding::Rules rules_;
  TdtGreedyDecoding::Carry carry_;
};

}  // namespace pellumar::parakeetruntime::longaudio110m
