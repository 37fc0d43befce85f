#pragma once

#include "pellumar/platform/qwen3asr/Qwen3AsrRuntime.h"

namespace pellumar::platform {

// The Qwen3-ASR runtime of this system, which has none: the model needs an audio encoder that
// neither the vendored llama.cpp nor any Debian or npm package runs. Nothing loads; the engine over
// it is listed and says why it is not available.
class UnavailableQwen3AsrRuntime final : public Qwen3AsrRuntime {
 public:
  UnavailableQwen3AsrRuntime();

  std::optional<QString> unavailableReason() const override { return reason_; }
  Expected<std::shared_ptr<Qwen3AsrModel>, Qwen3AsrRuntimeError> load(const QString& folder) override;
  void clearBufferCache() override {}

 private:
  QString reason_;
};

}  // namespace pellumar::platform
