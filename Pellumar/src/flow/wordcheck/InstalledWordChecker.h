#pragma once

#include <QString>
#include <optional>

#include "pellumar/runtime/wordcheck/WordChecker.h"

namespace pellumar::app {

// The word checker the installed model loads into: a model folder (the speech package's 110M
// folder with its CTC head, compiled under `compiledModels`) through the package's recogniser, a
// model file through the Parakeet library. A model the library cannot run says why; the word
// check logs that and dictation goes on without it.
std::optional<WordCheckerLoad> loadInstalledWordChecker(const QString& modelPath, const QString& compiledModels);

}  // namespace pellumar::app
