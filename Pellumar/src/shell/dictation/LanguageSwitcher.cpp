/*
 * Steps through the ready languages of the stored rotation and applies quick choices by index. A
 * rotation step taken during a dictation is parked in the app state as the pending profile;
 * otherwise it goes straight to the injected apply hook. Once the app is idle,
 * applyDeferredLanguage picks the parked profile up and sends it down the same path.
 */
#include "shell/dictation/LanguageSwitcher.h"

#include <QCoreApplication>

#include "pellumar/core/language/LanguagePreferences.h"
#include "pellumar/core/language/LanguageRotation.h"
#include "pellumar/core/language/LanguageRotationPreferences.h"

namespace pellumar::app {

namespace {

QString displayName(const LanguageProfile& profile) { return profile.displayName(std::nullopt); }

}  // namespace

LanguageSwitcher::LanguageSwitcher(Services services) : services_(std::move(services)) {}

LanguageSwitcher::~LanguageSwitcher() = default;

// One true signal is enough to put a switch off, so a recording that is still starting counts even
// when the phase isn't listening yet.
bool LanguageSwitcher::dictationUnderWay() const {
  const auto& state = services_.state;
  return state.isBusy() || state.phase().kind == AppState::Phase::Kind::listening || services_.isCaptureRunning() ||
         state.isStartingRecording();
}

void LanguageSwitcher::selectNextLanguage() {
  const auto rotation = LanguageRotationPreferences::load(services_.defaults);
  const LanguageProfile stored = LanguagePreferences::load(services_.defaults);
  // Counting from the pending choice lets repeated presses in one dictation move on: with A stored
  // and B pending, the search starts at B, not at A again.
  const LanguageProfile current = services_.state.pendingLanguageProfile().value_or(stored);
  const auto next = LanguageRotation::next(
      current, rotation, [this](const LanguageProfile& profile) { return services_.isReady(profile); });
  if (!next) {
    services_.showHUDNotice(HUDNotice{QUuid::createUuid(), std::nullopt,
                            QCoreApplication::translate("Languages", "No other language is ready"),
                            QCoreApplication::translate("Languages", "Add one in Keyboard settings")},
                  noticeSeconds);
    return;
  }
  if (!dictationUnderWay()) {
    applyRotationLanguage(*next);
    return;
  }
  // The running dictation keeps its language; stepping back to the stored one leaves nothing to do.
  if (*next == stored) services_.state.setPendingLanguageProfile(std::nullopt);
  else services_.state.setPendingLanguageProfile(*next);
}

void LanguageSwitcher::applyRotationLanguage(const LanguageProfile& profile) {
  // Cleared before the attempt, so a failed switch isn't tried again by the next
  // applyDeferredLanguage.
  services_.state.setPendingLanguageProfile(std::nullopt);
  const auto failure = services_.applyLanguageProfile(profile);
  if (failure) {
    services_.showHUDNotice(HUDNotice{QUuid::createUuid(), std::nullopt,
                            QCoreApplication::translate("Languages", "Could not switch to %1").arg(displayName(profile)),
                            *failure},
                  failedSwitchNoticeSeconds);
    return;
  }
  services_.refreshSystemStatus();
  services_.showHUDNotice(HUDNotice{QUuid::createUuid(), profile.shortLabel(), displayName(profile), std::nullopt}, noticeSeconds);
}

std::vector<LanguageProfile> LanguageSwitcher::quickLanguageProfiles() const {
  const auto rotation = LanguageRotationPreferences::load(services_.defaults);
  // A rotation below the minimum gives way to seven built-in entries, indexes 0 to 6: English,
  // Hinglish, four language codes and automatic.
  if (static_cast<int>(rotation.size()) >= LanguageRotation::minimumCount) return rotation;
  std::vector<LanguageProfile> quick{LanguageProfile::english(), LanguageProfile::hinglish()};
  for (const char* code : {"es", "fr", "zh", "ar"})
    quick.push_back(LanguageProfile{QString::fromLatin1(code), TranscriptionOutputMode::spokenLanguage});
  quick.push_back(LanguageProfile{QString(LanguageProfile::automaticCode), TranscriptionOutputMode::spokenLanguage});
  return quick;
}

void LanguageSwitcher::selectQuickLanguage(int index) {
  const auto quick = quickLanguageProfiles();
  // The list is rebuilt on each call, so an index taken from a longer, earlier list can fall
  // outside it and is dropped here.
  if (index < 0 || index >= static_cast<int>(quick.size())) return;
  const auto failure = services_.applyLanguageProfile(quick[static_cast<std::size_t>(index)]);
  if (failure) {
    services_.showError(*failure);
    return;
  }
  services_.refreshSystemStatus();
}

void LanguageSwitcher::applyDeferredLanguage() {
  const auto pending = services_.state.pendingLanguageProfile();
  if (!pending) return;
  // Returning here leaves the choice pending for a later call.
  if (services_.state.phase().kind != AppState::Phase::Kind::idle || services_.state.isBusy() ||
      services_.isCaptureRunning())
    return;
  applyRotationLanguage(*pending);
}

}  // namespace pellumar::app
