#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/core/text/models/LocalTextModelRunner.h"
#include "pellumar/runtime/textmodel/VornPolishRuntime.h"

namespace pellumar {

// What a runner of one model folder runs with; the assembly gives every field.
struct VornPolishTextModelRunnerSettings {
  // The model's folder while it is installed (every pinned file at its size), none otherwise. Read
  // on every use, so a model downloaded or removed while the application runs is seen as it is now.
  RequiredHook<std::optional<QString>()> installedFolder{"VornPolishTextModelRunner.installedFolder"};
  // What a warm-up primes the model with: the polish model's system prompt, for every model.
  QString prewarmInstructions;
};

// One model folder as a text-model runner: every role of that model (formatting, tone, editing, list
// structure) asks the shared text-model runtime, which loads the folder (checked first), answers and
// unloads it, one job at a time at the process's model gate. Several runners share one runtime, so
// only one of their models is in memory at a time. Safe to share between threads.
class VornPolishTextModelRunner final : public LocalTextModelRunner {
 public:
  VornPolishTextModelRunner(VornPolishTextModelRunnerSettings settings, std::shared_ptr<VornPolishRuntime> runtime);

  LocalIntelligenceAvailability availability() const override;
  // The runtime's answer; a folder that fails its check or cannot load is `unavailable`
  // (`modelNotReady`), a caller that gives up `timedOut`, an answer of no text `emptyResponse`.
  Expected<QString, LocalIntelligenceError> generate(const TextGenerationRequest& request,
                                                     std::stop_token stop) const override;
  void prewarm() const override;

  const std::shared_ptr<VornPolishRuntime>& runtime() const { return runtime_; }

 private:
  VornPolishTextModelRunnerSettings settings_;
  std::shared_ptr<VornPolishRuntime> runtime_;
};

}  // namespace pellumar
