#pragma once

#include <QHash>
#include <mutex>

#include "pellumar/platform/audio/MediaReader.h"

namespace pellumar::platform {

// Answers the audio or the failure a test registered for a path; unknown paths cannot be opened.
// The audio is handed back as registered, whatever format is asked for.
class FakeMediaReader final : public MediaReader {
 public:
  void setAudio(const QString& path, DecodedAudio audio);
  void setFailure(const QString& path, MediaReaderError error);
  Expected<DecodedAudio, MediaReaderError> readAudio(const QString& path, AudioOutputFormat format) const override;

 private:
  mutable std::mutex mutex_;
  QHash<QString, DecodedAudio> audio_;
  QHash<QString, MediaReaderError> failures_;
};

}  // namespace pellumar::platform
