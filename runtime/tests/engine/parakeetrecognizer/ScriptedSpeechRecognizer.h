/*
 * Lets tests stand in for a speech recogniser and its loader with objects that answer from public
 * fields and run no model. A test sets the scripted answer, hands the objects to the code it
 * exercises, then reads the counts and recorded requests. Recogniser calls return futures that are
 * already finished, while the loader can block its calling thread until the test lets it go. Each
 * class guards its records with a mutex of its own.
 */
#pragma once

#include <QFuture>
#include <QPromise>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "pellumar/runtime/engine/parakeetrecognizer/LoadedSpeechRecognizer.h"

namespace pellumar::testing {

template <typename T>
QFuture<T> finishedFuture(T value) {
  // The result goes in before finish(), because a finished promise takes no more results. The
  // future shares the promise's state, so it stays valid after this local is gone.
  QPromise<T> promise;
  promise.start();
  promise.addResult(std::move(value));
  promise.finish();
  return promise.future();
}

// A recogniser that answers what the test scripted and counts what it was asked.
class ScriptedSpeechRecognizer final : public LoadedSpeechRecognizer {
 public:
  using Transcribed = Expected<TidewrightAudio::Transcript, TidewrightAudio::AsrFailure>;
  using Ranked = Expected<std::vector<TidewrightAudio::TranscriptAlternative>, TidewrightAudio::AsrFailure>;

  QFuture<Expected<double, TidewrightAudio::AsrFailure>> prepare(std::stop_token) override {
    ++warmUps;
    return finishedFuture(Expected<double, TidewrightAudio::AsrFailure>(0.25));
  }
  QFuture<Transcribed> transcribe(std::vector<float> samples, bool includeCtc, std::stop_token) override {
    std::lock_guard guard(mutex);
    ++transcriptions;
    lastSampleCount = samples.size();
    // This flag sticks: a call with true followed by one with false leaves it true, while
    // lastSampleCount holds just the latest call.
    askedForCtc = askedForCtc || includeCtc;
    return finishedFuture(transcript);
  }
  QFuture<Ranked> alternatives(std::vector<float> samples, int beamSize, int nbest, std::stop_token) override {
    std::lock_guard guard(mutex);
    alternativeRequests.push_back({samples.size(), beamSize, nbest});
    return finishedFuture(ranked);
  }

  struct Request {
    std::size_t samples = 0;
    int beamSize = 0;
    int nbest = 0;
  };
  std::mutex mutex;
  Transcribed transcript{TidewrightAudio::Transcript{}};
  Ranked ranked{std::vector<TidewrightAudio::TranscriptAlternative>{}};
  std::atomic<int> warmUps{0};
  int transcriptions = 0;
  std::size_t lastSampleCount = 0;
  bool askedForCtc = false;
  std::vector<Request> alternativeRequests;
};

// Opens recognisers: at once, or held until the test lets the load finish.
class ScriptedRecognizerLoader final : public SpeechRecognizerLoader {
 public:
  Loaded load(const TidewrightAudio::AsrModel& model, std::stop_token) override {
    QFuture<Loaded> waiting;
    {
      std::lock_guard guard(mutex);
      // Recorded before the choice to wait, so loadCount() includes loads that are still held.
      loadedModels.push_back(model.id);
      if (!holdsLoads) return next();
      held.emplace_back();
      held.back().start();
      waiting = held.back().future();
    }
    // The lock is released by now. finishHeldLoads() takes the same mutex, so waiting under it
    // would deadlock. The stop token is ignored, so a stop request does not end this wait.
    return waiting.result();
  }
  // Answers at once even while holdsLoads is set.
  Loaded open(const QString& directory, const TidewrightAudio::AsrModel& model) override {
    std::lock_guard guard(mutex);
    openedFolders.push_back(directory);
    loadedModels.push_back(model.id);
    return next();
  }

  // Finishes every load held so far with the scripted answer.
  void finishHeldLoads() {
    std::lock_guard guard(mutex);
    for (auto& promise : held) {
      // The answer is chosen here, not when the load began, so a failure set while loads are held
      // reaches all of them.
      promise.addResult(next());
      promise.finish();
    }
    held.clear();
  }
  int loadCount() {
    std::lock_guard guard(mutex);
    return static_cast<int>(loadedModels.size());
  }
  int heldCount() {
    std::lock_guard guard(mutex);
    return static_cast<int>(held.size());
  }

  std::mutex mutex;
  bool holdsLoads = false;
  std::shared_ptr<ScriptedSpeechRecognizer> recognizer = std::make_shared<ScriptedSpeechRecognizer>();
  std::optional<TidewrightAudio::AsrFailure> failure;  // answered instead of the recogniser
  std::vector<QString> loadedModels;
  std::vector<QString> openedFolders;
  std::vector<QPromise<Loaded>> held;

 private:
  // A set failure wins over the recogniser. Callers hold the mutex. Successful loads share one
  // recogniser, so its counts add up across them.
  Loaded next() const {
    if (failure) return unexpected(*failure);
    return std::shared_ptr<LoadedSpeechRecognizer>(recognizer);
  }
};

}  // namespace pellumar::testing
