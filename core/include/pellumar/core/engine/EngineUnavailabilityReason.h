#pragma once

#include <QString>
#include <utility>

namespace pellumar {

// Why an engine can't serve a language profile. Two cases carry a text: `unsupportedLanguage` a
// name of the profile's language, `runtimeNotReady` the engine identifier. The wording shown to
// the user belongs to the screens.
class EngineUnavailabilityReason {
 public:
  enum class Kind {
    unsupportedLanguage,
    runtimeNotReady,
    requiresDownload,
    requiresInternet,
    requiresAPIKey,
    platformNotSupported,
  };

  static EngineUnavailabilityReason unsupportedLanguage(QString languageName) {
    return {Kind::unsupportedLanguage, std::move(languageName)};
  }
  static EngineUnavailabilityReason runtimeNotReady(QString engineID) {
    return {Kind::runtimeNotReady, std::move(engineID)};
  }
  static EngineUnavailabilityReason requiresDownload() { return {Kind::requiresDownload, {}}; }
  static EngineUnavailabilityReason requiresInternet() { return {Kind::requiresInternet, {}}; }
  static EngineUnavailabilityReason requiresAPIKey() { return {Kind::requiresAPIKey, {}}; }
  static EngineUnavailabilityReason platformNotSupported() { return {Kind::platformNotSupported, {}}; }

  Kind kind() const { return kind_; }
  // The language name or the engine identifier; empty for the cases without a payload.
  const QString& payload() const { return payload_; }

  friend bool operator==(const EngineUnavailabilityReason&, const EngineUnavailabilityReason&) = default;

 private:
  EngineUnavailabilityReason(Kind kind, QString payload) : kind_(kind), payload_(std::move(payload)) {}

  Kind kind_;
  QString payload_;
};

}  // namespace pellumar
