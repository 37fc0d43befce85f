/*
 * Checks what a switch of the dictation language tells the user, and when it takes effect. The
 * switcher works over two languages, with its services replaced by functions that give a set
 * answer or note the call. A switch asked for during a dictation is kept in the shared state as
 * pending, and applyDeferredLanguage() carries it out once the phase is idle again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pellumar/core/language/LanguageRotationPreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "shell/dictation/LanguageSwitcher.h"

namespace pellumar::app {
namespace {

const LanguageProfile french{QStringLiteral("fr"), TranscriptionOutputMode::spokenLanguage};

// The switcher over a rotation of English and French, with the notices it asks for.
struct SwitcherRig {
  // switchError is what applying a language returns: nullopt for success, otherwise the reason it
  // failed.
  SwitcherRig(bool frenchReady, std::optional<QString> switchError) {
    LanguageRotationPreferences::save({LanguageProfile::english(), french}, defaults);
    LanguageSwitcher::Services services{.state = state, .defaults = defaults};
    services.isCaptureRunning = [] { return false; };
    // English is ready in either case, as it differs from french; with frenchReady false it is the
    // only ready language, and there is nothing to switch to.
    services.isReady = [frenchReady](const LanguageProfile& profile) { return profile != french || frenchReady; };
    services.applyLanguageProfile = [switchError](const LanguageProfile&) { return switchError; };
    services.showError = [this](const QString& message) { errors.push_back(message); };
    services.showHUDNotice = [this](HUDNotice notice, double seconds) { notices.push_back({std::move(notice), seconds}); };
    services.refreshSystemStatus = [this] { ++statusRefreshes; };
    switcher = std::make_unique<LanguageSwitcher>(std::move(services));
  }

  InMemorySettingsStore defaults;
  AppState state{defaults, defaults, nullptr, nullptr};
  std::vector<QString> errors;
  std::vector<std::pair<HUDNotice, double>> notices;
  int statusRefreshes = 0;
  // Declared last and so destroyed first: its services capture this and write to the members
  // above. For the same reason a rig must not be copied or moved.
  std::unique_ptr<LanguageSwitcher> switcher;
};

TEST(LanguageSwitcherTest, TheNextLanguageShortcutAsksTheOverlayForANoticeOfItsOutcome) {
  struct Case {
    std::string name;
    bool frenchReady;
    std::optional<QString> switchError;
    std::optional<QString> badge;
    QString title;
    std::optional<QString> detail;
    double seconds;
    // The settings' status names the language in use: told once a switch made one current.
    int statusRefreshes;
  };
  // Only the first case makes a language current, so it alone has a badge and a status refresh.
  // The failure's detail is the very text the service returned, and it stays for 3.0 seconds
  // instead of 1.6.
  const std::vector<Case> cases{
      {"switched", true, std::nullopt, french.shortLabel(), QStringLiteral("French"), std::nullopt, 1.6, 1},
      {"no other language ready", false, std::nullopt, std::nullopt, QStringLiteral("No other language is ready"),
       QStringLiteral("Add one in Keyboard settings"), 1.6, 0},
      {"the switch failed", true, QStringLiteral("The model is missing."), std::nullopt,
       QStringLiteral("Could not switch to French"), QStringLiteral("The model is missing."), 3.0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SwitcherRig rig(c.frenchReady, c.switchError);
    rig.switcher->selectNextLanguage();
    ASSERT_EQ(rig.notices.size(), 1u);
    const auto& [notice, seconds] = rig.notices.front();
    EXPECT_EQ(notice.badge, c.badge);
    EXPECT_EQ(notice.title, c.title);
    EXPECT_EQ(notice.detail, c.detail);
    EXPECT_EQ(seconds, c.seconds);
    EXPECT_FALSE(rig.state.hudNotice()) << "the overlay shows the notice, not the switcher";
    // Holds for the failed switch as well: its reason goes into the notice, not through showError.
    EXPECT_TRUE(rig.errors.empty());
    EXPECT_EQ(rig.statusRefreshes, c.statusRefreshes);
  }
}

TEST(LanguageSwitcherTest, ALanguageChosenDuringADictationWaitsWithoutANotice) {
  SwitcherRig rig(true, std::nullopt);
  // The phase alone makes the choice wait, since isCaptureRunning answers false throughout.
  rig.state.setPhase(DictationPhase::listening());
  rig.switcher->selectNextLanguage();
  EXPECT_TRUE(rig.notices.empty());
  EXPECT_EQ(rig.state.pendingLanguageProfile(), french);
  rig.state.setPhase(DictationPhase::idle());
  rig.switcher->applyDeferredLanguage();
  ASSERT_EQ(rig.notices.size(), 1u);
  EXPECT_EQ(rig.notices.front().first.title, QStringLiteral("French"));
  EXPECT_FALSE(rig.state.pendingLanguageProfile());
}

}  // namespace
}  // namespace pellumar::app
