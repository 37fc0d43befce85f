#pragma once

#include <QString>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/core/catalog/ModelArtifactVerifier.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/core/concurrency/ContinuousClock.h"
#include "pellumar/core/concurrency/DeadlineTimer.h"
#include "pellumar/core/concurrency/ModelJobGate.h"
#include "pellumar/core/hardware/MemoryMode.h"
#include "pellumar/runtime/textmodel/VornPolishError.h"

namespace pellumar {

class LlamaSession;

// What the runtime runs with; the assembly gives every field.
struct VornPolishRuntimeSettings {
  // The pinned files of the model folder named so (its last path component), checked before every
  // load; none for a folder of no pinned model, which loads unchecked. A list with a file under
  // "adapters/" makes the folder one whose adapter is applied after loading.
  RequiredHook<std::optional<std::vector<ModelArtifactVerifier::BundleFile>>(const QString& directoryName)>
      pinnedFiles{"VornPolishRuntime.pinnedFiles"};
  // The memory mode now; read each time the idle unload is armed, so a change counts from the next.
  RequiredHook<MemoryMode()> memoryMode{"VornPolishRuntime.memoryMode"};
  // The processors a generation computes on.
  int threadCount;
  // The verdicts of files already checked (the application's, kept across runs in its record), so
  // that a load or a start after an idle unload confirms an untouched file without hashing it
  // again; none: a memory of this runtime's own.
  std::shared_ptr<VerifiedModelCatalog::VerificationCache> verifications = nullptr;
};

// One answer asked of a model folder: its instructions (the system message), the user's prompt, the
// answer's token limit and optionally a grammar (GBNF) the answer must match.
struct VornPolishRequest {
  QString prompt;
  QString directory;
  int maximumTokens = 0;
  QString instructions;
  std::optional<QString> grammar;
};

// A model folder's answer, and whether it reached the request's token limit before the model ended
// it: then it is only the start of an answer.
struct VornPolishAnswer {
  QString text;
  bool reachedTokenLimit = false;
};

// The one owner of a loaded local text model: every text model of the application (the polish
// bundles, the Qwen structure and enhancement models) answers through it, so at most one model is
// in memory at a time, and a request for another folder replaces it. A folder is checked against
// its pinned files (sizes and SHA-256, every time it is loaded, never remembered) before llama.cpp
// loads its GGUF model (and applies its GGUF LoRA adapter); answers are greedy, through the model's
// own chat template, with any reasoning block removed. After every use an idle time of the memory
// mode's seconds (0, 30 or 300, at least 15) starts; when it ends unused the model is unloaded.
// Every load, answer, warm-up and unload runs as one job of the process's model gate.
//
// Log category "com.pellumar.app.VornPolish": "VornPolish model load failed: …" for every failed
// load, and the timed lines "VornPolishLoad" (with its milliseconds) and "VornPolishUnloaded".
// Safe to share between threads.
class VornPolishRuntime {
 public:
  // The idle time counts on `clock` (the platform's boot-time clock).
  VornPolishRuntime(VornPolishRuntimeSettings settings, std::shared_ptr<ModelJobGate> gate,
                    std::shared_ptr<const ContinuousClock> clock);
  ~VornPolishRuntime();
  VornPolishRuntime(const VornPolishRuntime&) = delete;
  VornPolishRuntime& operator=(const VornPolishRuntime&) = delete;

  // The answer to `request`, stripped of reasoning and trimmed (it may be empty: the models turn
  // that into their empty-response error). A caller that gives up (`stop`) hears the cancellation
  // at once; a generation then running stops within a token, and the gate goes on.
  Expected<QString, VornPolishError> respond(const VornPolishRequest& request, std::stop_token stop);
  // respond's answer, saying whether it was cut off at the token limit.
  Expected<VornPolishAnswer, VornPolishError> respondDetailed(const VornPolishRequest& request, std::stop_token stop);
  // Loads `directory` unless it is loaded, and primes it with a one-token answer to "ok" under
  // `instructions`; failures only start the idle time.
  void prewarm(const QString& directory, const QString& instructions, std::stop_token stop = {});
  // Waits for the gate and unloads; does nothing when `stop` is stopped first.
  void unloadExclusively(std::stop_token stop = {});
  // Unloads at once; the caller holds the gate.
  void unloadNow();

  // The text before a "<think>" block and after its "</think>", trimmed. An unclosed block takes the
  // rest of the text with it.
  static QString stripReasoning(const QString& text);
  // Whether the answer is a reasoning block that never closed: the answer the user wanted is cut.
  static bool hasUnclosedReasoning(const QString& text);

  // The folder whose model is in memory now, or none.
  std::optional<QString> loadedDirectory() const;
  // How many loads have been verified so far (each load verifies its folder again).
  int verificationCount() const;

 private:
  Expected<VornPolishAnswer, VornPolishError> respondExclusively(const VornPolishRequest& request,
                                                                 std::stop_token stop);
  void prewarmExclusively(const QString& directory, const QString& instructions, std::stop_token stop);
  // The loaded session for `directory`, loading (after verifying) it when another or none is loaded.
  // Called inside a gate job.
  Expected<LlamaSession*, VornPolishError> preparedSession(const QString& directory);
  void cancelScheduledUnload();
  void scheduleUnload();

  VornPolishRuntimeSettings settings_;
  std::shared_ptr<ModelJobGate> gate_;
  mutable std::mutex lock_;
  std::unique_ptr<LlamaSession> session_;
  std::optional<QString> loadedDirectory_;
  int verifications_ = 0;
  // Stops the pending idle unload (its wait for the time and for the gate).
  std::stop_source pendingUnload_;
  // Last, so that it stops (and joins its thread) before the rest goes.
  DeadlineTimer unloadTimer_;
};

}  // namespace pellumar
