#include "flow/engine/DownloadedEnginePreparation.h"

#include <functional>
#include <memory>

#include "pellumar/runtime/engine/parakeetrecognizer/ParakeetRecognizerEngine.h"

namespace pellumar::app::DownloadedEnginePreparation {

std::optional<QFuture<Status<QString>>> start(const QString& engineID, const QString& modelsDirectory,
                                               const EngineRegistryAssembly::ParakeetRecognizerEngineMaker& make,
                                               std::stop_token stop) {
  const std::optional<ParakeetRecognizerConfiguration> preset = ParakeetRecognizerConfiguration::configuration(engineID);
  if (!preset) return std::nullopt;
  auto engine = std::dynamic_pointer_cast<ParakeetRecognizerEngine>(make(*preset, modelsDirectory));
  if (!engine || !engine->needsFirstTimePreparation()) return std::nullopt;
  QFuture<Status<EngineFailure>> preparing = engine->prepare(stop);
  // A Cancel lets the engine go at once, which ends the load just started (at once, when the stop
  // came before it); the preparation then answers cancelled and stores no stamp.
  using Release = std::stop_callback<std::function<void()>>;
  auto releaseOnStop = std::make_shared<Release>(stop, std::function<void()>([engine] { engine->release(); }));
  return preparing.then([engine, releaseOnStop](const Status<EngineFailure>& prepared) -> Status<QString> {
    // Nothing stays loaded from the Models page: the engine of a dictation loads its own.
    engine->release();
    if (!prepared) return unexpected(prepared.error().localizedDescription());
    return Done{};
  });
}

}  // namespace pellumar::app::DownloadedEnginePreparation
