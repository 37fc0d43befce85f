#pragma once

#include <QFuture>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/engine/EngineFailure.h"
#include "pellumar/core/engine/LiveStreamUpdate.h"

namespace pellumar {

// One open live stream: it is fed the recording piece by piece and answers with the words it
// committed and its unstable tail. Shared by reference (std::shared_ptr); one caller feeds it,
// one call at a time. The futures may finish on any thread.
class LiveTranscriptionStream {
 public:
  virtual ~LiveTranscriptionStream() = default;

  // The next piece of 16 kHz mono audio, appended to what the stream has heard.
  virtual QFuture<Expected<LiveStreamUpdate, EngineFailure>> feed(std::vector<float> samples) = 0;
  // Ends the audio, commits everything left and closes the stream; the answer's tail is empty.
  virtual QFuture<Expected<LiveStreamUpdate, EngineFailure>> finish() = 0;
  // Closes the stream without a result; never fails.
  virtual QFuture<void> cancel() = 0;
};

}  // namespace pellumar
