#pragma once

#include <QString>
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
  enum class Kind { cannotOpen, invalidFormat, conversionFailed };
  Kind kind;
  QString url;                           // cannotOpen: the file's URL
  std::optional<QString> underlying;     // conversionFailed: the library's description, when it gave one

  static AudioSampleLoaderError cannotOpen(QString url) { return {Kind::cannotOpen, std::move(url), std::nullopt}; }
  static AudioSampleLoaderError invalidFormat() { return {Kind::invalidFormat, {}, std::nullopt}; }
  static AudioSampleLoaderError conversionFailed(std::optional<QString> underlying) {
    return {Kind::conversionFailed, {}, std::move(underlying)};
  }

  QString description() const;
  friend bool operator==(const AudioSampleLoaderError&, const AudioSampleLoaderError&) = default;
};

// Decodes any audio or video file into 16 kHz mono 32-bit float samples, the form every native
// speech engine takes.
namespace AudioSampleLoader {

inline constexpr int sampleRate = 16000;

// `reader` defaults to the system's media reader.
Expected<std::vector<float>, AudioSampleLoaderError> load16kHzMonoFloatSamples(
    const QString& path, std::shared_ptr<const platform::MediaReader> reader = nullptr);

}  // namespace AudioSampleLoader

}  // namespace pellumar
