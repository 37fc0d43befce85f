/*
 * Takes the place of a speech engine that cannot run. It carries a descriptor and a language
 * capability like a working engine, but prepare and transcribe do no work: both return a future
 * that is already finished and holds the error built by failure(), so callers go through their
 * usual error path.
 */
#include "pellumar/runtime/engine/unavailable/UnavailableSpeechEngine.h"

#include "pellumar/core/catalog/EngineDisplayName.h"
#include "pellumar/core/catalog/VerifiedEngineCatalog.h"
#include "pellumar/core/engine/EngineError.h"

namespace pellumar {

namespace {

// For an id the catalogue does not know, the id and a display name are filled in and the other
// fields keep their defaults.
EngineDescriptor cardFor(const QString& engineID) {
  if (const auto engine = VerifiedEngineCatalog::engine(engineID)) return engine->descriptor;
  EngineDescriptor card;
  card.id = engineID;
  card.displayName = EngineDisplayName::forEngine(engineID);
  return card;
}

// An engine whose catalogue entry lists English alone serves English only.
ModelLanguageCapability capabilityOf(const EngineDescriptor& card) {
  // A single entry "en" gives english; "en" with a second language, or an empty list, gives
  // multilingual.
  const bool englishOnly = card.supportedLanguages.size() == 1 && card.supportedLanguages.front().code == u"en";
  return englishOnly ? ModelLanguageCapability::english : ModelLanguageCapability::multilingual;
}

}  // namespace

// capability_ is computed from descriptor_, so descriptor_ has to be initialised before it.
UnavailableSpeechEngine::UnavailableSpeechEngine(const QString& engineID, QString modelLocation,
                                                 std::optional<QString> reason)
    : descriptor_(cardFor(engineID)),
      capability_(capabilityOf(descriptor_)),
      modelLocation_(std::move(modelLocation)),
      reason_(std::move(reason)) {}

// A reason given at construction wins over the general error, which names the engine id.
EngineFailure UnavailableSpeechEngine::failure() const {
  return reason_ ? EngineFailure::engineSpecific(*reason_) : EngineFailure(EngineError::engineUnavailable(descriptor_.id));
}

QFuture<Status<EngineFailure>> UnavailableSpeechEngine::prepare(std::stop_token) {
  return QtFuture::makeReadyFuture(Status<EngineFailure>(unexpected(failure())));
}

QFuture<Expected<TranscriptionResult, EngineFailure>> UnavailableSpeechEngine::transcribe(
    const QUrl&, const LanguageProfile&, const std::optional<QString>&, std::stop_token) {
  return QtFuture::makeReadyFuture(Expected<TranscriptionResult, EngineFailure>(unexpected(failure())));
}

}  // namespace pellumar
