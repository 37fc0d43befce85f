#pragma once

#include <memory>

#include "flow/dictation/transcript/DictationEngineHost.h"
#include "flow/engine/SpeechEngineHost.h"

namespace pellumar::app {

// The speech-engine host as the dictation controller sees it.
class EngineHostForDictation final : public DictationEngineHost {
 public:
  explicit EngineHostForDictation(SpeechEngineHost& host) : host_(host) {}

  std::shared_ptr<const EngineRegistry> engineRegistry() const override;
  void configureEngines(std::function<void()> done) override;
  void warmUpEngines() override { host_.warmUpEngines(); }
  void scheduleIdleUnload() override { host_.scheduleIdleUnloadAfterDictation(); }

 private:
  SpeechEngineHost& host_;
  // The copy handed out, renewed when the host's registry changes.
  mutable std::shared_ptr<const EngineRegistry> handedOut_;
};

}  // namespace pellumar::app
