/*
 * Carries out the settings and first-run screens' changes of language, model and privacy through
 * the callbacks and controllers held in c_. Language changes, whether they come with a model or
 * not, end in commit(), and the settings model hears of them only after it succeeded. The
 * remaining methods answer state questions or prepare an engine, which runs asynchronously:
 * configure, look up, prepare, then check again.
 */
#include "shell/SettingsWindowWiring.h"

#include <QCoreApplication>
#include <QFuture>
#include <QPointer>

#include "pellumar/core/catalog/ModelProfileTransition.h"
#include "pellumar/core/engine/EngineError.h"
#include "pellumar/core/engine/SelectedEnginePreferences.h"
#include "pellumar/core/language/LanguagePreferences.h"
#include "pellumar/core/identity/PellumarConfiguration.h"
#include "pellumar/storage/preferences/HistoryPreferences.h"

namespace pellumar::app {

namespace {
// The error holds one of two alternatives; a third one would make std::get throw here.
QString describe(const PellumarConfiguration::VerifiedError& error) {
  if (const auto* refused = std::get_if<PellumarConfiguration::ConfigurationError>(&error)) return refused->description();
  return std::get<FileSystemError>(error).message;
}
}  // namespace

Status<QString> SettingsWindowWiring::applyLanguageProfile(const LanguageProfile& profile) {
  // The first-run flow chooses the engine after the language: no model is needed yet.
  if (c_.onboarding.isPresented()) return commitLanguageProfile(profile);
  return changeLanguageProfile(profile);
}

// The order matters: a refused commit returns before the settings model or the engines have seen
// the new profile.
Status<QString> SettingsWindowWiring::commitLanguageProfile(const LanguageProfile& profile) {
  if (auto committed = commit(profile); !committed) return committed;
  if (SettingsViewModel* settings = c_.settings()) settings->languageProfileCommitted(profile);
  c_.configureEngines();
  return Done{};
}

// An empty optional means the callback had nobody left to commit for; it becomes an ordinary
// failure, so callers handle a single kind of result.
Status<QString> SettingsWindowWiring::commit(const LanguageProfile& profile) {
  std::optional<Status<QString>> committed = c_.commitProfile(profile);
  if (!committed) return unexpected(QCoreApplication::translate("SettingsWindowWiring", "Pellumar is no longer running."));
  return std::move(*committed);
}

Status<QString> SettingsWindowWiring::changeLanguageProfile(const LanguageProfile& profile) {
  const Status<QString> selected = c_.models.selectProfile(profile);
  if (selected) return selected;
  // The model list refused the profile, but dictation in it can do without Whisper, so the
  // refusal's message is cleared and the profile committed anyway. Otherwise the engine selection
  // is refreshed and the caller gets the original refusal.
  if (c_.writesWithoutWhisper(profile)) {
    c_.models.setErrorMessage(std::nullopt);
    return commitLanguageProfile(profile);
  }
  c_.models.refreshEngineSelection();
  return selected;
}

Status<QString> SettingsWindowWiring::applyConfiguration(const VerifiedModel& model, const LanguageProfile& profile) {
  if (!c_.modelLocations) return unexpected(QCoreApplication::translate("SettingsWindowWiring", "No models folder."));
  const auto locations = c_.modelLocations;
  // The verification is passed in as a callable, and a failure from this step returns before
  // commit(), leaving the running state on its previous profile.
  auto stored = ModelProfileTransition::prepareAndCommit(
      model, profile, c_.identityDefaults,
      [&]() -> Expected<PellumarConfiguration, PellumarConfiguration::VerifiedError> {
        return PellumarConfiguration::verified(model, profile, *locations, c_.verifications.get());
      });
  if (!stored) return unexpected(describe(stored.error()));
  // Both are stored now: the state, the menus and the engines follow.
  if (auto committed = commit(profile); !committed) return committed;
  if (SettingsViewModel* settings = c_.settings()) settings->languageProfileCommitted(profile);
  return Done{};
}

// Accepts the same two routes changeLanguageProfile() tries; keep them in step, or a language
// would be offered that the change then refuses.
bool SettingsWindowWiring::canUseLanguage(const LanguageProfile& profile) const {
  return c_.models.canSelectProfile(profile) || c_.writesWithoutWhisper(profile);
}

void SettingsWindowWiring::handlePrivacyChanged() {
  if (storage::HistoryPreferences(c_.identityDefaults).isHistoryEnabled()) return;
  for (const QUuid& id : c_.openHistoryRecords()) c_.markNotPersisted(id);
}

void SettingsWindowWiring::cancelTest() {
  if (c_.onboardingTestRuns()) c_.cancelRecording();
}

// True when the stored profile and its selected engine resolve to an engine in the current
// registry; nothing is prepared or loaded by asking.
bool SettingsWindowWiring::isSpeechEngineReady() const {
  const auto registry = c_.engines ? c_.engines->engineRegistry() : nullptr;
  if (!registry) return false;
  const LanguageProfile profile = LanguagePreferences::load(c_.identityDefaults);
  return registry->resolve(profile, SelectedEnginePreferences::load(profile, c_.identityDefaults)) != nullptr;
}

// A recording still starting counts too, as the phase may not be listening yet. Reviewing and the
// other later phases do not count.
bool SettingsWindowWiring::isDictationActive() const {
  return c_.state.phase().kind == DictationPhase::Kind::listening || c_.state.isStartingRecording();
}

void SettingsWindowWiring::prepareEngine(const QString& engineID, const LanguageProfile& profile,
                                         std::stop_token cancellation,
                                         std::function<void(OnboardingViewModel::PreparationOutcome)> done) {
  if (!c_.engines) return done(unexpected(EngineFailure(EngineError::engineUnavailable(engineID))));
  QPointer<SettingsWindowWiring> self(this);
  // Configuration finishes later, possibly after this object is gone; the guarded pointer then
  // turns the request into a failure, so that `done` is still answered.
  c_.engines->configureEngines([self, engineID, profile, cancellation, done = std::move(done)]() mutable {
    if (!self) return done(unexpected(EngineFailure(EngineError::noEngineAvailable())));
    self->prepareConfigured(engineID, profile, cancellation, std::move(done));
  });
}

void SettingsWindowWiring::prepareConfigured(const QString& engineID, const LanguageProfile& profile,
                                             std::stop_token cancellation,
                                             std::function<void(OnboardingViewModel::PreparationOutcome)> done) {
  // Cancellation may have come while the engines were being configured, so it is tested before the
  // costly preparation starts and once more after it.
  if (cancellation.stop_requested()) return done(unexpected(EngineFailure::cancelled()));
  // Fetched only now, because the registry has to reflect the configuration that just ended.
  const auto registry = c_.engines->engineRegistry();
  const auto engine = registry ? registry->preferredEngine(profile, engineID) : nullptr;
  if (!engine) return done(unexpected(EngineFailure(EngineError::engineUnavailable(engineID))));
  // Passing `this` as context runs the continuation on this object's thread, and drops it if the
  // object is destroyed first.
  engine->prepare(cancellation).then(this, [engine, engineID, profile, cancellation, done](Status<EngineFailure> prepared) {
    if (!prepared) return done(prepared);
    if (cancellation.stop_requested()) return done(unexpected(EngineFailure::cancelled()));
    // A successful preparation does not settle whether the engine can serve this profile, so that
    // is asked separately before success is reported.
    if (!engine->isAvailable(profile)) return done(unexpected(EngineFailure(EngineError::engineUnavailable(engineID))));
    done(Done{});
  });
}

}  // namespace pellumar::app
