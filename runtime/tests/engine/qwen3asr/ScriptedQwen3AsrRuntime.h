/*
 * Stands in for the speech runtime and its models, so that tests can script results, stop a load
 * or transcription half way and see what was asked. The runtime keeps each model it hands out,
 * which lets a test reach the very object its caller received. A call is recorded first, then
 * waits at its Door, and picks its result only after passing, so a test can see it arrive, script
 * the outcome and let it go on. The runtime's and model's own mutexes are not held during that
 * wait, which keeps their other methods usable meanwhile.
 */
#pragma once

#include <QDir>
#include <QFileInfo>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "pellumar/platform/qwen3asr/Qwen3AsrRuntime.h"

namespace pellumar::testing {

// A door that work waits at until the test opens it: loads and transcriptions that must be caught
// in the middle. Open from the start unless closed.
class Door {
 public:
  // Holds later arrivals; a caller that has already passed is not called back.
  void close() {
    std::lock_guard guard(mutex_);
    open_ = false;
  }
  void open() {
    {
      std::lock_guard guard(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }
  // Counts the arrival, then waits until the door is open.
  void passThrough() {
    std::unique_lock guard(mutex_);
    // Counted under the lock and before waiting, even when the door is open, so a count of 1 means
    // the first caller has reached the door, not that it has passed.
    ++arrivals_;
    // The predicate returns at once for an open door and sends spurious wakeups back to waiting.
    opened_.wait(guard, [this] { return open_; });
  }
  int arrivals() const {
    std::lock_guard guard(mutex_);
    return arrivals_;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = true;
  int arrivals_ = 0;
};

// A model that answers a scripted transcription and remembers what each call asked.
class ScriptedQwen3AsrModel final : public platform::Qwen3AsrModel {
 public:
  explicit ScriptedQwen3AsrModel(int number) : number_(number) {}

  Expected<platform::Qwen3AsrTranscription, platform::Qwen3AsrRuntimeError> transcribe(
      std::span<const float> samples, const platform::Qwen3AsrOptions& options) override {
    {
      std::lock_guard guard(mutex_);
      calls_.push_back(options);
      sampleCounts_.push_back(samples.size());
    }
    door.passThrough();
    std::lock_guard guard(mutex_);
    // The failure is kept, so every later call fails too, and answer does not clear it.
    if (failure_) return unexpected(*failure_);
    // The last value is the sample count divided by 16000: 8000 samples give 0.5.
    return platform::Qwen3AsrTranscription{text_, QStringLiteral("English"), 0.25, samples.size() / 16000.0};
  }

  void answer(QString text) {
    std::lock_guard guard(mutex_);
    text_ = std::move(text);
  }
  void fail(QString description) {
    std::lock_guard guard(mutex_);
    failure_ = platform::Qwen3AsrRuntimeError{std::move(description)};
  }
  // Returns a copy made under the lock, so a test can look while another thread is transcribing.
  std::vector<platform::Qwen3AsrOptions> calls() const {
    std::lock_guard guard(mutex_);
    return calls_;
  }
  std::vector<std::size_t> sampleCounts() const {
    std::lock_guard guard(mutex_);
    return sampleCounts_;
  }
  int number() const { return number_; }

  Door door;

 private:
  const int number_;
  mutable std::mutex mutex_;
  QString text_ = QStringLiteral("hello there");
  std::optional<platform::Qwen3AsrRuntimeError> failure_;
  std::vector<platform::Qwen3AsrOptions> calls_;
  std::vector<std::size_t> sampleCounts_;
};

// A runtime whose loads hand out numbered models (1, 2, …), or fail as scripted, and which
// counts its cache clearings.
class ScriptedQwen3AsrRuntime final : public platform::Qwen3AsrRuntime {
 public:
  std::optional<QString> unavailableReason() const override {
    std::lock_guard guard(mutex_);
    return reason_;
  }

  Expected<std::shared_ptr<platform::Qwen3AsrModel>, platform::Qwen3AsrRuntimeError> load(const QString& folder) override {
    {
      std::lock_guard guard(mutex_);
      loadFolders_.push_back(folder);
      // Noted on arrival, before the door, so it tells whether the file was there when the load
      // was asked for.
      tokenizerPresentAtLoad_.push_back(QFileInfo(QDir(folder).filePath(QStringLiteral("tokenizer.json"))).isFile());
    }
    // The lock must be released by now: loads and loadDoor take the same mutex, which is not
    // recursive.
    loadDoor(loads()).passThrough();
    std::lock_guard guard(mutex_);
    // Taken once and cleared, so the load after it succeeds. A failed load counts in loads but
    // adds no model: if load 1 fails and load 2 succeeds, loads gives 2, yet the result is
    // model(1).
    if (loadFailure_) return unexpected(*std::exchange(loadFailure_, std::nullopt));
    auto model = std::make_shared<ScriptedQwen3AsrModel>(static_cast<int>(models_.size()) + 1);
    models_.push_back(model);
    return std::shared_ptr<platform::Qwen3AsrModel>(model);
  }

  void clearBufferCache() override {
    std::lock_guard guard(mutex_);
    ++cacheClears_;
  }

  // Changes only what unavailableReason reports; load does not look at it.
  void makeUnavailable(QString reason) {
    std::lock_guard guard(mutex_);
    reason_ = std::move(reason);
  }
  // The next load fails with this description.
  void failNextLoad(QString description) {
    std::lock_guard guard(mutex_);
    loadFailure_ = platform::Qwen3AsrRuntimeError{std::move(description)};
  }
  int loads() const {
    std::lock_guard guard(mutex_);
    return static_cast<int>(loadFolders_.size());
  }
  std::vector<QString> loadFolders() const {
    std::lock_guard guard(mutex_);
    return loadFolders_;
  }
  std::vector<bool> tokenizerPresentAtLoad() const {
    std::lock_guard guard(mutex_);
    return tokenizerPresentAtLoad_;
  }
  int cacheClears() const {
    std::lock_guard guard(mutex_);
    return cacheClears_;
  }
  // The model of the n-th successful load, counted from 1.
  std::shared_ptr<ScriptedQwen3AsrModel> model(int number) const {
    std::lock_guard guard(mutex_);
    // Gives null for 0, a negative number or a load that has not succeeded yet.
    return number >= 1 && number <= static_cast<int>(models_.size()) ? models_[number - 1] : nullptr;
  }
  int modelsLoaded() const {
    std::lock_guard guard(mutex_);
    return static_cast<int>(models_.size());
  }

  // The door the n-th load (counted from 1) waits at.
  Door& loadDoor(int number) {
    std::lock_guard guard(mutex_);
    while (static_cast<int>(loadDoors_.size()) < number) loadDoors_.push_back(std::make_unique<Door>());
    return *loadDoors_[number - 1];
  }

 private:
  mutable std::mutex mutex_;
  // A Door holds a mutex and cannot be moved, so it is held by pointer. This also keeps references
  // from loadDoor valid when the vector grows.
  std::vector<std::unique_ptr<Door>> loadDoors_;
  std::optional<QString> reason_;
  std::optional<platform::Qwen3AsrRuntimeError> loadFailure_;
  std::vector<QString> loadFolders_;
  std::vector<bool> tokenizerPresentAtLoad_;
  // Shared ownership keeps a model open to inspection after the caller has dropped it, so its
  // destruction cannot be observed while this runtime lives.
  std::vector<std::shared_ptr<ScriptedQwen3AsrModel>> models_;
  int cacheClears_ = 0;
};

}  // namespace pellumar::testing
