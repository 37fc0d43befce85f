#include "pellumar/runtime/engine/transcribe/TranscribeCppLiveStream.h"

#include <optional>

#include "engine/jobs/EnginePromises.h"
#include "pellumar/core/concurrency/QueueAssertion.h"
#include "pellumar/runtime/engine/transcribe/TranscribeCppStreamSession.h"

namespace pellumar {

struct TranscribeCppLiveStream::State {
  std::unique_ptr<TranscribeCppStreamSession> session;  // absent once the stream is closed; on the queue only
};

namespace TranscribeCppStreamSteps {

using Update = Expected<LiveStreamUpdate, EngineFailure>;

EngineFailure failure(const TranscribeCppError& error) { return EngineFailure::engineSpecific(error.description()); }

// One feed (samples) or the finish (none) of the stream's session, on the queue.
Update step(std::unique_ptr<TranscribeCppStreamSession>& session, const std::optional<std::vector<float>>& samples) {
  if (!session) return unexpected(failure(TranscribeCppError::streamClosed()));
  // A piece of no audio (a pause in the capture) has nothing to add; the session would refuse it,
  // and the refusal would close the stream on every word still to come.
  if (samples && samples->empty()) return LiveStreamUpdate{};
  auto answer = samples ? session->feed(*samples) : session->finish();
  // A finish ends the stream whatever it answered; a failed feed ends it too.
  if (!answer || !samples) session.reset();
  if (!answer) return unexpected(failure(answer.error()));
  return *answer;
}

}  // namespace TranscribeCppStreamSteps

TranscribeCppLiveStream::TranscribeCppLiveStream(std::unique_ptr<TranscribeCppStreamSession> session,
                                                 std::shared_ptr<SerialDispatchQueue> queue)
    : state_(std::make_shared<State>()), queue_(std::move(queue)) {
  state_->session = std::move(session);
}

TranscribeCppLiveStream::~TranscribeCppLiveStream() {
  // The session is touched on the queue only; it goes there, after the jobs already queued, and
  // with it the stream's hold on the model.
  queue_->post([state = std::move(state_)] { state->session.reset(); });
}

QFuture<Expected<LiveStreamUpdate, EngineFailure>> TranscribeCppLiveStream::feed(std::vector<float> samples) {
  using namespace TranscribeCppStreamSteps;
  auto promise = EnginePromises::startedPromise<Update>();
  queue_->post([state = state_, queue = queue_.get(), promise, samples = std::move(samples)] {
    PELLUMAR_ASSERT_ON_QUEUE(*queue);
    EnginePromises::finish(*promise, step(state->session, samples));
  });
  return promise->future();
}

QFuture<Expected<LiveStreamUpdate, EngineFailure>> TranscribeCppLiveStream::finish() {
  using namespace TranscribeCppStreamSteps;
  auto promise = EnginePromises::startedPromise<Update>();
  queue_->post([state = state_, queue = queue_.get(), promise] {
    PELLUMAR_ASSERT_ON_QUEUE(*queue);
    EnginePromises::finish(*promise, step(state->session, std::nullopt));
  });
  return promise->future();
}

QFuture<void> TranscribeCppLiveStream::cancel() {
  auto promise = EnginePromises::startedPromise<void>();
  queue_->post([state = state_, promise] {
    state->session.reset();
    promise->finish();
  });
  return promise->future();
}

}  // namespace pellumar
