#pragma once

#include <QFuture>
#include <memory>
#include <optional>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/concurrency/SerialDispatchQueue.h"
#include "pellumar/core/engine/LiveTranscriptionStream.h"
#include "pellumar/runtime/engine/parakeet/ParakeetError.h"

namespace pellumar {

class ParakeetContext;
class ParakeetStreamingSession;

// The live stream of the streaming Parakeet preset: the library's streaming session behind the
// live-preview interface. Which words are final is the session's decision; every update carries
// the words committed by that piece (markers of language and utterance ends removed) and no
// tentative tail. Its work runs on the queue of the engine that opened it, one job per call in
// call order, so stream pieces and the engine's decodes never overlap.
class ParakeetLiveStream final : public LiveTranscriptionStream {
 public:
  // Begins a streaming decode on a loaded context, with no hint when `language` is absent.
  static Expected<std::unique_ptr<ParakeetStreamingSession>, ParakeetError> openSession(
      const std::shared_ptr<ParakeetContext>& context, const std::optional<QString>& language);

  ParakeetLiveStream(std::unique_ptr<ParakeetStreamingSession> session, std::shared_ptr<SerialDispatchQueue> queue);
  ~ParakeetLiveStream() override;

  // An empty piece commits nothing and answers an empty update; the stream stays open. A piece
  // or a finish the session refuses closes the stream: later calls read "Stream is closed".
  QFuture<Expected<LiveStreamUpdate, EngineFailure>> feed(std::vector<float> samples) override;
  QFuture<Expected<LiveStreamUpdate, EngineFailure>> finish() override;
  // Returns once the queue has dropped the session.
  QFuture<void> cancel() override;

 private:
  struct State;
  QFuture<Expected<LiveStreamUpdate, EngineFailure>> decode(std::optional<std::vector<float>> samples);

  // Jobs hold the state, never the stream, so that no job is the one to end the queue it runs on.
  std::shared_ptr<State> state_;
  std::shared_ptr<SerialDispatchQueue> queue_;
};

}  // namespace pellumar
