/*
 * Drives one library stream, with every call into the library made under the context's lock. The
 * session shares ownership of the context, so lock and library outlast the handle. Samples go
 * through feed, then finish closes the session, after which both answer with an error.
 */
#include "pellumar/runtime/engine/parakeet/ParakeetStreamingSession.h"

#include <mutex>

namespace pellumar {

namespace parakeetsession {

ParakeetError closed() { return ParakeetError::transcriptionFailed(QStringLiteral("Stream is closed")); }

}  // namespace parakeetsession

// A null handle makes a session that is finished from the start and has nothing to free.
ParakeetStreamingSession::ParakeetStreamingSession(std::shared_ptr<ParakeetContext> context,
                                                   parakeet_capi_stream* handle)
    : context_(std::move(context)), handle_(handle), finished_(handle == nullptr) {}

ParakeetStreamingSession::~ParakeetStreamingSession() {
  if (handle_ == nullptr) {
    return;
  }
  std::lock_guard guard(context_->lock_);
  context_->library_.streamFree(handle_);
}

Expected<ParakeetDecodedTranscript, ParakeetError> ParakeetStreamingSession::feed(std::span<const float> samples) {
  std::lock_guard guard(context_->lock_);
  if (finished_) {
    return unexpected(parakeetsession::closed());
  }
  return context_->streamResult(handle_, samples);
}

Expected<ParakeetDecodedTranscript, ParakeetError> ParakeetStreamingSession::finish() {
  std::lock_guard guard(context_->lock_);
  if (finished_) {
    return unexpected(parakeetsession::closed());
  }
  // Closed whatever the finalisation answers: the library's stream is spent either way.
  finished_ = true;
  // No samples, as opposed to an empty span, asks for finalisation; the destructor still frees the
  // handle.
  return context_->streamResult(handle_, std::nullopt);
}

bool ParakeetStreamingSession::isFinished() const {
  std::lock_guard guard(context_->lock_);
  return finished_;
}

}  // namespace pellumar
