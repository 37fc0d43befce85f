#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "pellumar/core/catalog/PinnedModelBundle.h"
#include "pellumar/core/text/models/LocalLanguageModel.h"
#include "pellumar/core/text/models/LocalTextModelRunner.h"

namespace pellumar::app {

// The maker's fine-tuned polish model, which cleans up a dictated text under its fixed system
// prompt, in three bundles: V22, V22 Lite (the default) and V32. Here a bundle is a GGUF model with,
// for the two V22 bundles, a GGUF LoRA adapter under "adapters/". None of them is published in that
// form: their files are unknown, so they are listed with that reason and never downloaded, and a
// folder of that name that someone filled by hand fails its check before it loads. Over a required
// runner of its folder (never null); available exactly when the runner is.
class VornPolishLanguageModel final : public LocalLanguageModel {
 public:
  static const QString systemPrompt;
  // Why no polish bundle can be downloaded.
  static const QString unpublishedReason;

  static PinnedModelBundle V22();
  static PinnedModelBundle V22Lite();
  static PinnedModelBundle V32();
  // V22, V22 Lite and V32, in that order.
  static std::vector<PinnedModelBundle> bundles();
  // The bundle whose folder has this name, or none.
  static std::optional<PinnedModelBundle> bundle(const QString& directoryName);
  static PinnedModelBundle defaultBundle() { return V22Lite(); }

  explicit VornPolishLanguageModel(std::shared_ptr<const LocalTextModelRunner> runner);

  LocalIntelligenceAvailability availability() const override;
  // The cleaned text; `emptyResponse` when nothing is left of it.
  Expected<QString, LocalIntelligenceError> generate(const QString& prompt, int maximumResponseTokens,
                                                     std::stop_token stop) const override;
  void prewarm() const override;
  // A warm-up by one real one-token answer to "hello"; its answer and failures are dropped.
  void prepare() const;

 private:
  std::shared_ptr<const LocalTextModelRunner> runner_;
};

}  // namespace pellumar::app
