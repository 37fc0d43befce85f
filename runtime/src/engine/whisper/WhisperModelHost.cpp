/*
 * Loads one Whisper model on demand and lends out its context under counted leases. acquire loads
 * the model if needed and raises the count, the destructor of a lease lowers it, and unload waits
 * for zero before it frees the context. One mutex guards the context, the count and the warm-up
 * flag. Verifying and loading happen under that mutex, so even isLoaded can block while a model
 * loads.
 */
#include "pellumar/runtime/engine/whisper/WhisperModelHost.h"

namespace pellumar {

WhisperModelHost::Lease::~Lease() {
  if (host_) host_->release();
}

WhisperModelHost::WhisperModelHost(QString modelPath, Verifier verifier)
    : modelPath_(std::move(modelPath)), verifier_(std::move(verifier)) {}

WhisperModelHost::~WhisperModelHost() { unload(); }

// Needs lock_ held by the caller. An empty result means that the context is ready; after a failure
// context_ stays null, so the next call tries again.
std::optional<WhisperModelHost::LoadError> WhisperModelHost::loadLocked() {
  if (context_) return std::nullopt;
  if (verifier_) {
    if (auto refusal = verifier_(modelPath_)) return LoadError{LoadFailure::refusedByVerifier, *refusal};
  }
  ++libraryLoadAttempts_;
  context_ = WhisperNative::Context::load(modelPath_, WhisperNative::contextOptionsFromEnvironment());
  if (!context_) return LoadError{LoadFailure::libraryRefused, {}};
  return std::nullopt;
}

std::optional<WhisperModelHost::Lease> WhisperModelHost::acquire(LoadError* error) {
  std::lock_guard guard(lock_);
  if (auto failure = loadLocked()) {
    if (error) *error = *failure;
    return std::nullopt;
  }
  ++leasesInUse_;
  return Lease(this, context_.get());
}

void WhisperModelHost::release() {
  {
    std::lock_guard guard(lock_);
    --leasesInUse_;
  }
  idle_.notify_all();
}

// A thread that still holds a lease must not call this, because the wait would not end. Clearing
// hasWarmedUp_ lets the next loaded context be warmed up again.
void WhisperModelHost::unload() {
  std::unique_lock lock(lock_);
  idle_.wait(lock, [this] { return leasesInUse_ == 0; });
  context_.reset();
  hasWarmedUp_ = false;
}

bool WhisperModelHost::isLoaded() const {
  std::lock_guard guard(lock_);
  return context_ != nullptr;
}

// Returns true once per loaded context, with the model loaded by then; a failed load returns false
// and leaves the flag clear for a later try.
bool WhisperModelHost::beginWarmUp() {
  std::lock_guard guard(lock_);
  if (hasWarmedUp_) return false;
  if (loadLocked()) return false;
  hasWarmedUp_ = true;
  return true;
}

int WhisperModelHost::libraryLoadAttempts() const {
  std::lock_guard guard(lock_);
  return libraryLoadAttempts_;
}

}  // namespace pellumar
