#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/core/wordcheck/WordCheckFrames.h"
#include "pellumar/core/wordcheck/WordCheckWindow.h"
#include "pellumar/core/wordcheck/WordPieces.h"

namespace pellumar {

// A loaded CTC word-check model: the log-probability frames of stretches of a recording, and the
// vocabulary of pieces its classes stand for. The model guards itself; one call at a time is
// enough for its owner, which never calls it from two threads at once.
class WordChecker {
 public:
  virtual ~WordChecker() = default;

  // One frame list per window, in window order; `samples` are 16 kHz mono. The error is a
  // sentence for the log.
  virtual Expected<std::vector<WordCheckFrames>, QString> frames(const std::vector<float>& samples,
                                                                 const std::vector<WordCheck::Window>& windows) = 0;
  virtual const WordPieces& pieces() const = 0;
};

// Loads the model file at the path, or says why it could not.
using WordCheckerLoad = Expected<std::unique_ptr<WordChecker>, QString>;
// Nothing only from a loader nobody set.
using WordCheckerLoader = RequiredHook<std::optional<WordCheckerLoad>(const QString& modelPath)>;

}  // namespace pellumar
