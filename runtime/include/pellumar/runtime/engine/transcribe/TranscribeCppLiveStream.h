#pragma once

#include <QFuture>
#include <memory>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/concurrency/SerialDispatchQueue.h"
#include "pellumar/core/engine/LiveTranscriptionStream.h"

namespace pellumar {

class TranscribeCppStreamSession;

// The live stream of a transcribe.cpp engine: a stream session behind the live-preview interface.
// Each update carries the stable words not handed out before and the tentative tail; finishing
// hands out everything left. Every step is one job on the queue of the engine that opened it, in
// call order, so stream steps and the engine's decodes never overlap. A step that fails closes the
// stream for good: later steps answer "The live transcription stream is closed."
class TranscribeCppLiveStream final : public LiveTranscriptionStream {
 public:
  TranscribeCppLiveStream(std::unique_ptr<TranscribeCppStreamSession> session,
                          std::shared_ptr<SerialDispatchQueue> queue);
  ~TranscribeCppLiveStream() override;
  TranscribeCppLiveStream(const TranscribeCppLiveStream&) = delete;
  TranscribeCppLiveStream& operator=(const TranscribeCppLiveStream&) = delete;

  QFuture<Expected<LiveStreamUpdate, EngineFailure>> feed(std::vector<float> samples) override;
  QFuture<Expected<LiveStreamUpdate, EngineFailure>> finish() override;
  // Closes the stream and frees its session; returns once the queue has done so. Never fails.
  QFuture<void> cancel() override;

 private:
  struct State;
  // Jobs hold the state, never the stream, so that no job is the one to end the queue it runs on.
  std::shared_ptr<State> state_;
  std::shared_ptr<SerialDispatchQueue> queue_;
};

}  // namespace pellumar
