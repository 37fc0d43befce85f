#include "pellumar/runtime/audio/AudioSampleLoader.h"

#include <QCoreApplication>
#include <QUrl>

#include "pellumar/platform/audio/MediaReader.h"

namespace pellumar {

QString AudioSampleLoaderError::description() const {
  switch (kind) {
    case Kind::cannotOpen:
      return QCoreApplication::translate("AudioSampleLoader", "Could not open audio at ") + url + QStringLiteral(".");
    case Kind::invalidFormat:
      return QCoreApplication::translate("AudioSampleLoader", "Audio is not a readable PCM format.");
    case Kind::conversionFailed: {
      QString text = QCoreApplication::translate("AudioSampleLoader", "Audio conversion failed");
      if (underlying && !underlying->isEmpty()) text += QStringLiteral(": ") + *underlying;
      return text;
    }
  }
  return {};
}

namespace AudioSampleLoader {

Expected<std::vector<float>, AudioSampleLoaderError> load16kHzMonoFloatSamples(
    const QString& path, std::shared_ptr<const platform::MediaReader> reader) {
  if (!reader) reader = platform::systemMediaReader();
  auto decoded = reader->readAudio(path, platform::AudioOutputFormat{sampleRate, 1});
  if (!decoded) {
    const platform::MediaReaderError& error = decoded.error();
    switch (error.kind) {
      case platform::MediaReaderError::Kind::cannotOpen:
        return unexpected(AudioSampleLoaderError::cannotOpen(QUrl::fromLocalFile(path).toString()));
      case platform::MediaReaderError::Kind::noAudio:
        return unexpected(AudioSampleLoaderError::invalidFormat());
      case platform::MediaReaderError::Kind::decodeFailed:
        return unexpected(AudioSampleLoaderError::conversionFailed(
            error.detail.isEmpty() ? std::nullopt : std::optional<QString>(error.detail)));
    }
  }
  if (decoded->sampleRate != sampleRate || decoded->channels != 1) {
    return unexpected(AudioSampleLoaderError::conversionFailed(std::nullopt));
  }
  return std::move(decoded->samples);
}

}  // namespace AudioSampleLoader

}  // namespace pellumar
