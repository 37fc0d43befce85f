/*
 * Hands the dictation side a shared snapshot of the engine registry and runs the caller's callback
 * after the host's configuration completes.
 */
#include "shell/dictation/EngineHostForDictation.h"

#include <QPointer>

namespace pellumar::app {

std::shared_ptr<const EngineRegistry> EngineHostForDictation::engineRegistry() const {
  const auto& registry = host_.registry();
  if (!registry) {
    handedOut_.reset();
    return nullptr;
  }
  // While the engine lists match, callers get the same copy back and no new registry is allocated.
  if (!handedOut_ || handedOut_->engines() != registry->engines())
    handedOut_ = std::make_shared<const EngineRegistry>(*registry);
  return handedOut_;
}

void EngineHostForDictation::configureEngines(std::function<void()> done) {
  host_.configureEngines();
  QPointer<SpeechEngineHost> host(&host_);
  host_.configuration().then(&host_, [host, done = std::move(done)] {
    if (host && done) done();
  });
}

}  // namespace pellumar::app
