#pragma once

#include <QFuture>
#include <QString>
#include <memory>
#include <stop_token>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/tidewright/catalog/AsrModel.h"
#include "pellumar/tidewright/types/AsrFailure.h"
#include "pellumar/tidewright/types/Transcript.h"

namespace pellumar {

// What the Parakeet recogniser engine asks of a loaded recogniser of the speech package: warm-up,
// recognition of 16 kHz mono samples and ranked readings. The product's is the package's
// `SpeechRecognizer`; the engine's tests drive one of their own. Every operation runs on the
// recogniser's own serial queue and finishes its future there; a stop requested through the token
// wins over a result that arrives after it.
class LoadedSpeechRecognizer {
 public:
  virtual ~LoadedSpeechRecognizer() = default;

  // Seconds the warm-up took.
  virtual QFuture<Expected<double, TidewrightAudio::AsrFailure>> prepare(std::stop_token cancellation) = 0;
  virtual QFuture<Expected<TidewrightAudio::Transcript, TidewrightAudio::AsrFailure>> transcribe(
      std::vector<float> samples, bool includeCtcLogProbabilities, std::stop_token cancellation) = 0;
  // In the order the beam search ranks them.
  virtual QFuture<Expected<std::vector<TidewrightAudio::TranscriptAlternative>, TidewrightAudio::AsrFailure>> alternatives(
      std::vector<float> samples, int beamSize, int nbest, std::stop_token cancellation) = 0;
};

// How the engine obtains a loaded recogniser, in TDT mode on the compute units the assembly chose.
class SpeechRecognizerLoader {
 public:
  using Loaded = Expected<std::shared_ptr<LoadedSpeechRecognizer>, TidewrightAudio::AsrFailure>;
  virtual ~SpeechRecognizerLoader() = default;

  // Both block while the models load (seconds): the engine calls them from a thread of its own.
  // A package model through the package's store, which fetches and verifies missing files first;
  // without progress. A stop makes it end with the cancellation.
  virtual Loaded load(const TidewrightAudio::AsrModel& model, std::stop_token cancellation) = 0;
  // A folder the application keeps itself.
  virtual Loaded open(const QString& directory, const TidewrightAudio::AsrModel& model) = 0;
};

}  // namespace pellumar
