#pragma once

#include <QString>

namespace pellumar::TidewrightAudio {

// The package's own failures, each with the sentence a user is shown.
struct TidewrightAudioError {
  enum class Case {
    downloadFailed,             // file, status
    checksumMismatch,           // file
    unsupportedAudio,           // message
    modelLoadFailed,            // message
    unsupportedArchitecture,    // message: the architecture's raw value
    unsupportedOperation,       // message: the missing feature
    invalidModelConfiguration,  // message
    invalidCtcConfiguration,    // message
  };

  Case kind = Case::invalidModelConfiguration;
  QString file;     // downloadFailed, checksumMismatch
  int status = 0;   // downloadFailed
  QString message;  // every other case

  static TidewrightAudioError downloadFailed(const QString& file, int status) {
    return {Case::downloadFailed, file, status, {}};
  }
  static TidewrightAudioError checksumMismatch(const QString& file) { return {Case::checksumMismatch, file, 0, {}}; }
  static TidewrightAudioError withMessage(Case kind, const QString& message) { return {kind, {}, 0, message}; }
  static TidewrightAudioError invalidModelConfiguration(const QString& message) {
    return withMessage(Case::invalidModelConfiguration, message);
  }
  static TidewrightAudioError invalidCtcConfiguration(const QString& message) {
    return withMessage(Case::invalidCtcConfiguration, message);
  }

  // Always present: the sentence of the case with its payload in place.
  QString errorDescription() const;

  friend bool operator==(const TidewrightAudioError&, const TidewrightAudioError&) = default;
};

}  // namespace pellumar::TidewrightAudio
