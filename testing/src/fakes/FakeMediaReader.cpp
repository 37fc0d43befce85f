/*
 * Maps paths to decoded audio or to an error. Each setter removes the path from the other map, so
 * the last one called decides.
 */
#include "pellumar/testing/fakes/FakeMediaReader.h"

namespace pellumar::platform {

void FakeMediaReader::setAudio(const QString& path, DecodedAudio audio) {
  std::lock_guard guard(mutex_);
  failures_.remove(path);
  audio_.insert(path, std::move(audio));
}

void FakeMediaReader::setFailure(const QString& path, MediaReaderError error) {
  std::lock_guard guard(mutex_);
  audio_.remove(path);
  failures_.insert(path, std::move(error));
}

Expected<DecodedAudio, MediaReaderError> FakeMediaReader::readAudio(const QString& path, AudioOutputFormat) const {
  std::lock_guard guard(mutex_);
  if (const auto found = failures_.constFind(path); found != failures_.constEnd()) return unexpected(*found);
  if (const auto found = audio_.constFind(path); found != audio_.constEnd()) return *found;
  // A path nobody has set behaves like a missing file. The requested output format plays no part,
  // so the audio comes back exactly as set.
  return unexpected(MediaReaderError{MediaReaderError::Kind::cannotOpen, QStringLiteral("No such file")});
}

}  // namespace pellumar::platform
