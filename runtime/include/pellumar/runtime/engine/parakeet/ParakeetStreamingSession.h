#pragma once

#include <memory>
#include <span>

#include "pellumar/core/base/Expected.h"
#include "pellumar/runtime/engine/parakeet/ParakeetContext.h"
#include "pellumar/runtime/engine/parakeet/ParakeetDecodedTranscript.h"
#include "pellumar/runtime/engine/parakeet/ParakeetError.h"

namespace pellumar {

// One streaming decode on a context. It holds the context, so the library context is never freed
// while a stream on it exists, and it frees its stream handle under the context's lock when it is
// destroyed, finished or not. Each answer holds only the words committed since the previous one:
// the receiver appends them. Safe to use from any thread; calls run one at a time on the context.
class ParakeetStreamingSession {
 public:
  // Takes over `handle`, a non-null stream that `context` began (ParakeetContext::makeStream).
  ParakeetStreamingSession(std::shared_ptr<ParakeetContext> context, parakeet_capi_stream* handle);
  ~ParakeetStreamingSession();
  ParakeetStreamingSession(const ParakeetStreamingSession&) = delete;
  ParakeetStreamingSession& operator=(const ParakeetStreamingSession&) = delete;

  // The words this buffer committed. An empty buffer is refused ("Invalid streaming sample
  // count"); a failed feed leaves the session open. After finish(): "Stream is closed".
  Expected<ParakeetDecodedTranscript, ParakeetError> feed(std::span<const float> samples);

  // The words committed at the end. Closes the session whether it succeeds or fails; a second
  // call gives "Stream is closed".
  Expected<ParakeetDecodedTranscript, ParakeetError> finish();

  bool isFinished() const;

 private:
  std::shared_ptr<ParakeetContext> context_;
  parakeet_capi_stream* const handle_;
  bool finished_;  // under the context's lock; a session over no stream is closed from the start
};

}  // namespace pellumar
