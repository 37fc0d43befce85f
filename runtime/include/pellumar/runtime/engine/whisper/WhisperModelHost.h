#pragma once

#include <QString>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "pellumar/runtime/engine/whisper/WhisperNative.h"

namespace pellumar {

// Holds one whisper.cpp context for a model file: loaded on first use, only after the file passed
// its check, shared by the decodes that run on it, and freed only once none of them is running.
class WhisperModelHost {
 public:
  // Answers a failure text when the file must not be loaded (wrong size or digest, not in the
  // catalogue); nothing when it may. Runs before whisper.cpp ever sees the file.
  using Verifier = std::function<std::optional<QString>(const QString& modelPath)>;

  enum class LoadFailure { refusedByVerifier, libraryRefused };
  struct LoadError {
    LoadFailure kind;
    QString detail;  // the verifier's text for a refused file
  };

  // Keeps the context alive and counted as in use until destroyed.
  class Lease {
   public:
    Lease(Lease&& other) noexcept : host_(other.host_), context_(other.context_) { other.host_ = nullptr; }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Lease& operator=(Lease&&) = delete;
    ~Lease();
    const WhisperNative::Context& context() const { return *context_; }

   private:
    friend class WhisperModelHost;
    Lease(WhisperModelHost* host, const WhisperNative::Context* context) : host_(host), context_(context) {}
    WhisperModelHost* host_;
    const WhisperNative::Context* context_;
  };

  WhisperModelHost(QString modelPath, Verifier verifier);
  ~WhisperModelHost();

  // Loads the model when absent (the check and the load run under the lock, so other users wait
  // for them) and counts one more user. A failed load leaves the model absent; the next call tries again.
  std::optional<Lease> acquire(LoadError* error = nullptr);
  // Waits until no lease is held, then frees the model and clears the warm-up mark.
  void unload();
  bool isLoaded() const;

  // Marks the model as warmed up, loading it first. False when it was already warmed up or
  // cannot be loaded; the caller then skips its warm-up decode.
  bool beginWarmUp();

  // How many times whisper.cpp was asked to open the file; lets tests prove a refused file never reached it.
  int libraryLoadAttempts() const;

 private:
  std::optional<LoadError> loadLocked();
  void release();

  const QString modelPath_;
  const Verifier verifier_;
  mutable std::mutex lock_;
  std::condition_variable idle_;
  std::unique_ptr<WhisperNative::Context> context_;
  bool hasWarmedUp_ = false;
  int leasesInUse_ = 0;
  int libraryLoadAttempts_ = 0;
};

}  // namespace pellumar
