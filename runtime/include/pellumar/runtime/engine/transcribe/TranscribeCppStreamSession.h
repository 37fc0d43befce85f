#pragma once

#include <memory>
#include <optional>
#include <span>

#include <QString>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/engine/CommittedWords.h"
#include "pellumar/core/engine/LiveStreamUpdate.h"
#include "pellumar/runtime/engine/transcribe/TranscribeCppError.h"
#include "pellumar/runtime/engine/transcribe/TranscribeCppModel.h"

namespace pellumar {

// One streaming decode on a transcribe.cpp model, in a session of its own. It holds the model, so
// the model outlives every stream opened on it, and frees only its own session when it goes. Each
// answer holds the whole words of the library's stable text not handed out before (the receiver
// appends them) and, as the tentative tail, the rest of the stable text followed by the library's
// tentative text. Finishing hands out everything left, the tentative text too. Not safe for
// concurrent use: it runs on its engine's serial queue.
class TranscribeCppStreamSession {
 public:
  // Begins a stream on `model`. Whether the model streams at all is the caller's to check.
  static Expected<std::unique_ptr<TranscribeCppStreamSession>, TranscribeCppError> open(
      std::shared_ptr<TranscribeCppModel> model, const std::optional<QString>& languageCode);
  ~TranscribeCppStreamSession();
  TranscribeCppStreamSession(const TranscribeCppStreamSession&) = delete;
  TranscribeCppStreamSession& operator=(const TranscribeCppStreamSession&) = delete;

  // Feeds the samples; non-finite ones reach the library as zeros. A failed feed closes the
  // stream. A failed read of the text after a feed answers an empty update: the next feed reads
  // it again.
  Expected<LiveStreamUpdate, TranscribeCppError> feed(std::span<const float> samples);

  // Flushes the stream and hands out every word not handed out yet, with an empty tentative tail.
  // Closes the stream whatever it answers; a failed flush or a failed read of the final text is an
  // error, since an empty success would lose the user's last words.
  Expected<LiveStreamUpdate, TranscribeCppError> finish();

  bool isFinished() const { return finished_; }

 private:
  TranscribeCppStreamSession(std::shared_ptr<TranscribeCppModel> model, transcribe_session* session);

  // The library's stable and tentative text now, or the failed status of the read.
  struct StreamText {
    QString stable;
    QString tentative;
  };
  Expected<StreamText, transcribe_status> readText() const;

  std::shared_ptr<TranscribeCppModel> model_;
  transcribe_session* const session_;
  CommittedWords committed_;
  bool finished_ = false;
};

}  // namespace pellumar
