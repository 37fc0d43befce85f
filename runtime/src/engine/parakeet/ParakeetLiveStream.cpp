#include "pellumar/runtime/engine/parakeet/ParakeetLiveStream.h"

#include <QPromise>

#include "pellumar/core/concurrency/QueueAssertion.h"
#include "pellumar/core/live/StreamingPreviewText.h"
#include "pellumar/runtime/engine/parakeet/ParakeetContext.h"
#include "pellumar/runtime/engine/parakeet/ParakeetStreamingSession.h"

namespace pellumar {

struct ParakeetLiveStream::State {
  std::unique_ptr<ParakeetStreamingSession> session;  // absent once the stream is closed; on the queue only
};

namespace ParakeetStreamJobs {

const QString closedText = QStringLiteral("Stream is closed");

EngineFailure failure(const ParakeetError& error) { return EngineFailure::engineSpecific(error.description()); }

}  // namespace ParakeetStreamJobs

Expected<std::unique_ptr<ParakeetStreamingSession>, ParakeetError> ParakeetLiveStream::openSession(
    const std::shared_ptr<ParakeetContext>& context, const std::optional<QString>& language) {
  parakeet_capi_stream* handle = context->makeStream(language);
  if (!handle) return unexpected(ParakeetError::transcriptionFailed(context->lastErrorText()));
  return std::make_unique<ParakeetStreamingSession>(context, handle);
}

ParakeetLiveStream::ParakeetLiveStream(std::unique_ptr<ParakeetStreamingSession> session,
                                       std::shared_ptr<SerialDispatchQueue> queue)
    : state_(std::make_shared<State>()), queue_(std::move(queue)) {
  state_->session = std::move(session);
}

ParakeetLiveStream::~ParakeetLiveStream() {
  // The session is touched on the queue only; it goes there, after the jobs already queued.
  queue_->post([state = std::move(state_)] { state->session.reset(); });
}

QFuture<Expected<LiveStreamUpdate, EngineFailure>> ParakeetLiveStream::feed(std::vector<float> samples) {
  return decode(std::move(samples));
}

QFuture<Expected<LiveStreamUpdate, EngineFailure>> ParakeetLiveStream::finish() { return decode(std::nullopt); }

QFuture<Expected<LiveStreamUpdate, EngineFailure>> ParakeetLiveStream::decode(std::optional<std::vector<float>> samples) {
  using namespace ParakeetStreamJobs;
  using Update = Expected<LiveStreamUpdate, EngineFailure>;
  auto promise = std::make_shared<QPromise<Update>>();
  promise->start();
  queue_->post([state = state_, queue = queue_.get(), promise, samples = std::move(samples)] {
    PELLUMAR_ASSERT_ON_QUEUE(*queue);
    auto answer = [&]() -> Update {
      if (!state->session) return unexpected(failure(ParakeetError::transcriptionFailed(closedText)));
      // A piece of no audio (a pause in the capture) has committed nothing; the session would
      // refuse it, and the refusal would close the stream on every word still to come.
      if (samples && samples->empty()) return LiveStreamUpdate{};
      auto committed = samples ? state->session->feed(*samples) : state->session->finish();
      if (!committed || !samples) state->session.reset();
      if (!committed) return unexpected(failure(committed.error()));
      return LiveStreamUpdate{StreamingPreviewText::finalizedWords(committed->transcriptWords()), QString()};
    }();
    promise->addResult(std::move(answer));
    promise->finish();
  });
  return promise->future();
}

QFuture<void> ParakeetLiveStream::cancel() {
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  queue_->post([state = state_, promise] {
    state->session.reset();
    promise->finish();
  });
  return promise->future();
}

}  // namespace pellumar
