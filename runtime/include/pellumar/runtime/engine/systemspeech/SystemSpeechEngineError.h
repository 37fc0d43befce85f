#pragma once

#include <QString>

#include "pellumar/core/engine/EngineFailure.h"

namespace pellumar {

// The system speech engine's own errors, each with the text the user reads. A desktop without a
// recogniser of its own never shows them: the engine stops at its unavailable reason first.
class SystemSpeechEngineError {
 public:
  enum class Kind { unsupportedLocale, notAuthorized, noResult, timedOut };

  // "The system speech recogniser cannot transcribe <identifier> on this computer."
  static SystemSpeechEngineError unsupportedLocale(const QString& localeIdentifier);
  // "Speech recognition permission is required. Enable it in <place>." The place is where the
  // recogniser's own system keeps the permission.
  static SystemSpeechEngineError notAuthorized(const QString& settingsPlace);
  // "The system speech recogniser did not return a transcript."
  static SystemSpeechEngineError noResult();
  // "The system speech recogniser timed out before returning a transcript."
  static SystemSpeechEngineError timedOut();

  Kind kind() const { return kind_; }
  QString localizedDescription() const;
  // As the engine interface reports it: an error of the engine's own kind.
  EngineFailure failure() const { return EngineFailure::engineSpecific(localizedDescription()); }

  friend bool operator==(const SystemSpeechEngineError&, const SystemSpeechEngineError&) = default;

 private:
  SystemSpeechEngineError(Kind kind, QString detail) : kind_(kind), detail_(std::move(detail)) {}

  Kind kind_;
  QString detail_;  // the locale identifier or the settings place
};

}  // namespace pellumar
