#pragma once

#include <QCoreApplication>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "pellumar/core/base/Expected.h"

namespace pellumar {

namespace platform {
class MediaReader;
}

// Why a recording's samples could not be loaded.
struct AudioSampleLoaderError {
  // tooLong: the audio holds more frames than a 32-bit frame count reaches.
  enum class Kind { cannotOpen, invalidFormat, conversionFailed, tooLong };
  Kind kind;
  QString url;                           // cannotOpen: the file's URL
  std::optional<QString> underlying;     // conversionFailed: the library's description, when it gave one

  static AudioSampleLoaderError cannotOpen(QString url) { return {Kind::cannotOpen, std::move(url), std::nullopt}; }
  static AudioSampleLoaderError invalidFormat() { return {Kind::invalidFormat, {}, std::nullopt}; }
  static AudioSampleLoaderError conversionFailed(std::optional<QString> underlying) {
    return {Kind::conversionFailed, {}, std::move(underlying)};
  }
  static AudioSampleLoaderError tooLong() { return {Kind::tooLong, {}, std::nullopt}; }

  // Here rather than beside the loader: every engine reports this error, and a program that links
  // an engine but not the loader (the Whisper engine's own process among them) would otherwise
  // take in the loader's batch of the library, and the downloads, the insertion and their
  // libraries with it, and load them all at every start.
  QString description() const {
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
      case Kind::tooLong:
        return QCoreApplication::translate("AudioSampleLoader",
                                           "Audio is too long to load: it holds more than 4,294,967,295 frames.");
    }
    return {};
  }
  friend bool operator==(const AudioSampleLoaderError&, const AudioSampleLoaderError&) = default;
};

// Decodes any audio or video file into 16 kHz mono 32-bit float samples, the form every native
// speech engine takes.
namespace AudioSampleLoader {

inline constexpr int sampleRate = 16000;
// The room a conversion is given beyond the ratio-scaled length, in frames.
inline constexpr std::uint64_t conversionReserveFrames = 4096;

// Whether a recording of `sourceFrames` at `sourceRate` Hz, converted to `convertedFrames` at
// 16 kHz, stays within 32-bit frame counts: the source below 2^32 frames, the converted length
// plus the conversion reserve below 2^32 too. Longer audio is refused rather than cut or wrapped.
bool fitsFrameRange(std::uint64_t sourceFrames, std::uint64_t convertedFrames);

// The frames the source held, from the converted count and the two rates (rounded up).
std::uint64_t sourceFramesOf(std::uint64_t convertedFrames, int sourceRate);

// A 16 kHz mono source comes back frame for frame and must hold at least one frame
// (`invalidFormat` otherwise); any other source goes through the conversion, which may yield an
// empty array. `reader` defaults to the system's media reader.
Expected<std::vector<float>, AudioSampleLoaderError> load16kHzMonoFloatSamples(
    const QString& path, std::shared_ptr<const platform::MediaReader> reader = nullptr);

}  // namespace AudioSampleLoader

}  // namespace pellumar
