/*
 * Picks the word checker by what stands at the model path: a folder goes to RecognizerWordChecker,
 * anything else, a missing path included, to ParakeetWordChecker. A failed load comes back as a
 * filled optional that holds the error, so neither branch returns an empty one.
 */
#include "flow/wordcheck/InstalledWordChecker.h"

#include <QFileInfo>

#include "flow/wordcheck/RecognizerWordChecker.h"
#include "pellumar/platform/parakeet/ParakeetLibrary.h"
#include "pellumar/runtime/engine/parakeet/ParakeetWordChecker.h"

namespace pellumar::app {

std::optional<WordCheckerLoad> loadInstalledWordChecker(const QString& modelPath, const QString& compiledModels) {
  if (QFileInfo(modelPath).isDir()) {
    auto folder = RecognizerWordChecker::load(modelPath, compiledModels);
    if (!folder) return WordCheckerLoad(unexpected(folder.error()));
    return WordCheckerLoad(std::unique_ptr<WordChecker>(std::move(*folder)));
  }
  auto loaded = ParakeetWordChecker::load(modelPath, nativeParakeetLibrary());
  if (!loaded) return WordCheckerLoad(unexpected(loaded.error()));
  return WordCheckerLoad(std::unique_ptr<WordChecker>(std::move(*loaded)));
}

}  // namespace pellumar::app
