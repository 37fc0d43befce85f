#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "pellumar/core/wordcheck/WordPieces.h"
#include "pellumar/runtime/wordcheck/WordChecker.h"
#include "pellumar/tidewright/recognizer/SpeechRecognizer.h"

namespace pellumar::app {

// The word check's acoustic evidence from the speech package's CTC path: a 110M model folder opened
// CTC-only, whose CTC head gives per window of a recording the frame-by-frame log-probabilities of
// its 1,024 pieces with the blank last, 0.08 s a frame.
class RecognizerWordChecker final : public WordChecker {
 public:
  // A window shorter than 0.1 s gives the model too little to hear: it is skipped.
  static constexpr qint64 shortestWindowSamples = 1600;

  // Opens the folder (its compiled state under `compiledModels`); the error is the recogniser's
  // sentence.
  static Expected<std::unique_ptr<RecognizerWordChecker>, QString> load(const QString& folder,
                                                                       const QString& compiledModels);
  // Over a recogniser that is open already, with the pieces of its classes in class order.
  RecognizerWordChecker(std::shared_ptr<TidewrightAudio::SpeechRecognizer> recognizer, const QStringList& pieces);

  // One entry per window of at least 0.1 s once clamped to the recording, in window order; a
  // window whose bound is not a finite number gives none. The first failure ends the call.
  Expected<std::vector<WordCheckFrames>, QString> frames(const std::vector<float>& samples,
                                                         const std::vector<WordCheck::Window>& windows) override;
  const WordPieces& pieces() const override { return pieces_; }

 private:
  Expected<WordCheckFrames, QString> framesOf(std::vector<float> samples, double startSeconds);

  std::shared_ptr<TidewrightAudio::SpeechRecognizer> recognizer_;
  const WordPieces pieces_;
};

}  // namespace pellumar::app
