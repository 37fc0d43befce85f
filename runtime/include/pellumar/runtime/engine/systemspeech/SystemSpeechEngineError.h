#pragma once

#include <QString>

#include "pellumar/core/engine/EngineFailure.h"

namespace pellumar {

// The system speech engine's own errors, each with the text the user reads.
class SystemSpeechEngineError {
 public:
  enum class Kind { unsupportedLocale, notAuthorized, noResult, timedOut };

  // "Apple Speech on-device recognition is not available for <identifier>."
  static SystemSpeechEngineError unsupportedLocale(const QString& localeIdentifier);
  // "Speech recognition permission is required. Enable it in <place>." The place is where the
  // recogniser's own system keeps the permission.
  static SystemSpeechEngineError notAuthorized(const QString& settingsPlace);
  // "Apple Speech did not return a transcript."
  static SystemSpeechEngineError noResult();
  // "Apple Speech timed out before returning a transcript."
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
