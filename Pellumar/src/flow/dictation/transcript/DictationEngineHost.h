#pragma once

#include <functional>
#include <memory>

#include "pellumar/core/engine/EngineRegistry.h"

namespace pellumar::app {

// What starting a dictation needs of the speech-engine host.
class DictationEngineHost {
 public:
  virtual ~DictationEngineHost() = default;

  // Null until the engines are configured.
  virtual std::shared_ptr<const EngineRegistry> engineRegistry() const = 0;
  // Configures the engines (or joins a configuration under way); `done` runs on the main thread.
  virtual void configureEngines(std::function<void()> done) = 0;
  virtual void warmUpEngines() = 0;
  // The dictation went back to idle: the loaded models may be released after a while.
  virtual void scheduleIdleUnload() = 0;
};

}  // namespace pellumar::app
