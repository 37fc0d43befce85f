#pragma once

#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/core/concurrency/ContinuousClock.h"
#include "pellumar/core/concurrency/DeadlineTimer.h"
#include "pellumar/core/concurrency/MLXExclusive.h"
#include "pellumar/core/text/models/LocalTextModelRunner.h"

namespace pellumar {

class LlamaSession;

// What a LlamaTextModel runs with; the assembly gives every field.
struct LlamaTextModelSettings {
  // The verified installed text-model file (a GGUF), or none when no model is installed. Read on
  // every use, from any thread.
  RequiredHook<std::optional<QString>()> installedModelFile{"LlamaTextModel.installedModelFile"};
  // The processors a generation computes on.
  int threadCount;
  // How long the model stays loaded after its last use.
  double idleUnloadSeconds;
};

// The installed local text model, run by llama.cpp on the processor: loaded from its GGUF file on
// the first generate() or prewarm(), answered greedily through the model's own chat template,
// unloaded (its memory returned) once it has been idle for the settings' time. Generations of
// every runner that shares `gate` run one at a time,
// in the order they asked, with the other model jobs of the process; a caller that gives up while
// it waits leaves the queue, and one that gives up during its generation stops it within a token. Safe to share between threads.
class LlamaTextModel final : public LocalTextModelRunner {
 public:
  // The idle timer counts on `clock` (the platform's boot-time clock).
  LlamaTextModel(LlamaTextModelSettings settings, std::shared_ptr<MLXExclusive> gate,
                 std::shared_ptr<const ContinuousClock> clock);
  ~LlamaTextModel() override;
  LlamaTextModel(const LlamaTextModel&) = delete;
  LlamaTextModel& operator=(const LlamaTextModel&) = delete;

  // `modelNotReady` also while the installed file is one that failed to load.
  LocalIntelligenceAvailability availability() const override;
  Expected<QString, LocalIntelligenceError> generate(const TextGenerationRequest& request,
                                                     std::stop_token stop) const override;
  void prewarm() const override;

  // Whether the model is in memory now; answers at once, also while a generation runs.
  bool isLoaded() const;
  // Why the installed file could not be loaded, when its last load failed; empty otherwise.
  QString loadFailure() const;

 private:
  // Loads the installed model unless it is loaded; false when there is none or it fails to load.
  // Called with lock_ held.
  bool ensureLoaded() const;
  // Starts the idle time again. Called with lock_ held.
  void armIdleUnload() const;
  void unloadIfIdle(unsigned long long use) const;

  LlamaTextModelSettings settings_;
  std::shared_ptr<MLXExclusive> gate_;
  mutable std::mutex lock_;
  mutable std::unique_ptr<LlamaSession> session_;
  // Whether session_ is set, readable while a generation holds lock_.
  mutable std::atomic<bool> loaded_{false};
  // The file whose load failed, and what for, until another file is installed.
  mutable QString failedFile_;
  mutable QString failure_;
  // Counts uses, so that an idle time that ends after a newer use unloads nothing.
  mutable unsigned long long uses_ = 0;
  mutable std::stop_source idleEntry_;
  // Last, so that it stops (and joins its thread) before the rest goes.
  mutable DeadlineTimer idleTimer_;
};

}  // namespace pellumar
