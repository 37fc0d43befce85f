/*
 * Drives ShortcutWiring over a fake shortcut service and in-memory settings, checking which
 * shortcuts end up registered, what is stored, what the user is told and which action a press sets
 * off. A test first prepares the service and the stored preferences, then calls wire() and
 * configureHotKey(), since that is when they are read and registered. The actions do nothing but
 * record into the fixture's counters and lists. Presses sent through the service reach their
 * action through queued work, so their effect is waited for.
 */
#include "shell/triggers/ShortcutWiring.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QStringList>
#include <optional>

#include "flow/trigger/HotKeyPreferences.h"
#include "pellumar/core/language/LanguageRotationPreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/FakeGlobalHotKeys.h"
#include "pellumar/testing/InertHooks.h"

namespace pellumar::app {
namespace {

// The modifiers as the service sees them: a configuration holding HotKeyModifiers(6) is registered
// under this value, as the tests with keys 8 and 11 rely on.
constexpr quint32 controlOption = 6144;
constexpr quint32 spaceKey = 49;

// The wiring over a scripted shortcut service, counting what the actions were asked.
class ShortcutWiringTest : public ::testing::Test {
 protected:
  // The actions write into the fixture through this, so the wiring must go before the fixture
  // does; each test holds it in a local. Shortcuts are kept in the standard store and the language
  // rotation in the identity store.
  std::unique_ptr<ShortcutWiring> wire() {
    ShortcutWiring::Actions actions;
    actions.toggleRecording = [this] { ++toggles; };
    actions.selectNextLanguage = [this] { ++nextLanguages; };
    actions.isCapturingAnyShortcut = [this] { return capturing; };
    actions.showError = [this](const QString& message) { errors << message; };
    actions.setShortcutError = [this](const QString& message) { shortcutErrors << message; };
    actions.setShowsLanguageBadge = [this](bool shows) { showsLanguageBadge = shows; };
    actions.dictationShortcutChanged = [this] { ++dictationShortcutChanges; };
    // Fills the actions that no test here watches.
    pellumar::testing::setInert(actions.pasteLast, actions.toggleEditSelection);
    return std::make_unique<ShortcutWiring>(service, standard, identity, actions);
  }
  void rotate(int count) {
    std::vector<LanguageProfile> profiles{LanguageProfile::english(), LanguageProfile{QStringLiteral("fr")},
                                          LanguageProfile{QStringLiteral("es")}};
    // Keeps the first count profiles: 1 leaves English alone, 2 leaves English and French. The
    // list holds three, so count stays within 1 to 3.
    profiles.resize(static_cast<std::size_t>(count));
    LanguageRotationPreferences::save(profiles, identity);
  }

  std::shared_ptr<platform::FakeGlobalHotKeys> service = std::make_shared<platform::FakeGlobalHotKeys>();
  InMemorySettingsStore standard;
  InMemorySettingsStore identity;
  int toggles = 0;
  int nextLanguages = 0;
  // Empty until the action is called, so a comparison with false also proves that the wiring
  // reported it.
  std::optional<bool> showsLanguageBadge;
  int dictationShortcutChanges = 0;
  bool capturing = false;
  QStringList errors;
  QStringList shortcutErrors;
};

TEST_F(ShortcutWiringTest, AStoredShortcutThatCantRegisterFallsBackToTheDefaultSilently) {
  const HotKeyConfiguration stored{8, HotKeyModifiers(6), "C"};
  HotKeyPreferences::save(stored, standard);
  // Takes exactly the stored combination, key 8, and leaves the default on the space key free to
  // fall back on.
  service->takeByAnotherProgram(8, controlOption);
  auto wiring = wire();
  wiring->configureHotKey();
  EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char('|')));
  EXPECT_EQ(wiring->configuration(ShortcutKind::dictation), HotKeyConfiguration::dictationDefault());
  // The fallback is saved too, replacing the stored choice that could not be registered.
  EXPECT_EQ(standard.dataValue(HotKeyPreferences::dictationKey), HotKeyConfiguration::dictationDefault().toJson());
  service->press(spaceKey, controlOption);
  EXPECT_TRUE(pellumar::testing::waitUntil([this] { return toggles == 1; }, 30'000));
}

TEST_F(ShortcutWiringTest, OnlyTheDictationAndPasteLastShortcutsComplainWhenEvenTheDefaultFails) {
  service->takeByAnotherProgram(spaceKey, controlOption);  // the dictation default
  service->takeByAnotherProgram(14, controlOption);     // the edit-selection default
  auto wiring = wire();
  wiring->configureHotKey();
  // Two defaults fail but one message arrives: the edit-selection shortcut is left unregistered
  // without a word, and paste-last still registers.
  ASSERT_EQ(errors.size(), 1);
  EXPECT_EQ(errors.first(), HotKeyConfiguration::dictationDefault().displayName() +
                                QStringLiteral(" is unavailable. Choose another shortcut."));
  EXPECT_EQ(wiring->hotKey(ShortcutKind::dictation), nullptr);
  EXPECT_EQ(wiring->hotKey(ShortcutKind::editSelection), nullptr);
  EXPECT_NE(wiring->hotKey(ShortcutKind::pasteLast), nullptr);
}

// The log lines of this program while one lives.
class CapturedLog {
 public:
  // The handler is a plain function pointer and its lambda cannot capture, so the lines live in a
  // static list, emptied here for each new capture. Messages are collected instead of being passed
  // on to the previous handler.
  CapturedLog() {
    lines().clear();
    previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
      lines() << message;
    });
  }
  ~CapturedLog() { qInstallMessageHandler(previous_); }
  static QStringList& lines() {
    static QStringList captured;
    return captured;
  }

 private:
  QtMessageHandler previous_ = nullptr;
};

// On a desktop where no application takes a shortcut of its own (sway without the shortcuts
// portal) the desktop's binding starts the dictation: the launch says so, and neither the log
// nor the user hears that a combination is unavailable.
TEST_F(ShortcutWiringTest, ADesktopThatGivesNoShortcutsOfItsOwnIsNoUnavailableShortcut) {
  // The line expected below is logged at info level, which has to be switched on for this
  // category.
  QLoggingCategory::setFilterRules(QStringLiteral("com.pellumar.app.Shortcuts.info=true"));
  service->unavailable = QStringLiteral("This desktop does not let an application take a keyboard shortcut of its own.");
  rotate(2);
  auto wiring = wire();
  {
    CapturedLog log;
    wiring->configureHotKey();
    const QStringList lines = CapturedLog::lines();
    EXPECT_TRUE(lines.filter(QStringLiteral("is unavailable")).isEmpty()) << qPrintable(lines.join(QLatin1Char('|')));
    // One line covers the whole launch, however many shortcuts the desktop declined.
    EXPECT_EQ(lines.filter(QStringLiteral("bound through the desktop's own settings")).size(), 1)
        << qPrintable(lines.join(QLatin1Char('|')));
  }
  // Filter rules hold for the whole process, so they are cleared before other tests run.
  QLoggingCategory::setFilterRules(QString());
  EXPECT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char('|')));
  EXPECT_TRUE(shortcutErrors.isEmpty()) << qPrintable(shortcutErrors.join(QLatin1Char('|')));
  // The badge follows the number of languages in the rotation, not whether the next-language
  // shortcut could be registered.
  EXPECT_EQ(showsLanguageBadge, true);
  // What the user chose stays theirs, for a desktop that lets it be taken.
  EXPECT_EQ(wiring->configuration(ShortcutKind::dictation), HotKeyConfiguration::dictationDefault());
  EXPECT_EQ(service->registrationCount(), 0u);
}

TEST_F(ShortcutWiringTest, TheStoredNextLanguageShortcutCountsEvenWhileNotRegistered) {
  const HotKeyConfiguration nextLanguage{11, HotKeyModifiers(6), "B"};
  HotKeyPreferences::saveNextLanguage(nextLanguage, standard);
  rotate(1);
  auto wiring = wire();
  wiring->configureHotKey();
  EXPECT_EQ(wiring->hotKey(ShortcutKind::nextLanguage), nullptr) << "one language: nothing to rotate";
  EXPECT_EQ(showsLanguageBadge, false) << "one language: no badge";

  // Key 11 is free at the service, since the next-language shortcut was never registered; the
  // refusal can only come from comparing with the stored configuration.
  const auto refused = wiring->apply(ShortcutKind::dictation, nextLanguage);
  ASSERT_FALSE(refused.hasValue());
  EXPECT_EQ(refused.error().description(), nextLanguage.displayName() + QStringLiteral(" is unavailable. Choose another shortcut."));
  EXPECT_EQ(wiring->configuration(ShortcutKind::dictation), HotKeyConfiguration::dictationDefault());
  // A refused change leaves the earlier registration in place, so dictation can still be started.
  EXPECT_TRUE(service->isRegistered(spaceKey, controlOption));
  EXPECT_EQ(dictationShortcutChanges, 0) << "a refused shortcut changes no title";

  // A new next-language shortcut with one language is stored, not registered; a second language registers it.
  const HotKeyConfiguration fresh{8, HotKeyModifiers(6), "C"};
  ASSERT_TRUE(wiring->apply(ShortcutKind::nextLanguage, fresh).hasValue());
  EXPECT_EQ(standard.dataValue(HotKeyPreferences::nextLanguageKey), fresh.toJson());
  EXPECT_FALSE(service->isRegistered(8, controlOption));
  rotate(2);
  // Saving a rotation changes only the store; this call makes the wiring read it again, register
  // the shortcut and update the badge.
  wiring->refreshNextLanguageHotKey();
  EXPECT_TRUE(service->isRegistered(8, controlOption));
  EXPECT_EQ(showsLanguageBadge, true) << "two languages rotate: the badge names the current one";
  service->press(8, controlOption);
  EXPECT_TRUE(pellumar::testing::waitUntil([this] { return nextLanguages == 1; }, 30'000));
}

TEST_F(ShortcutWiringTest, PressesDoNothingWhileAShortcutIsCaptured) {
  auto wiring = wire();
  wiring->configureHotKey();
  capturing = true;
  // The start of a capture releases the registered shortcuts and its end takes them again, so the
  // press in between finds nothing registered.
  wiring->shortcutCaptureDidChange(true);
  service->press(spaceKey, controlOption);
  EXPECT_FALSE(service->isRegistered(spaceKey, controlOption));
  wiring->shortcutCaptureDidChange(false);
  capturing = false;
  service->press(spaceKey, controlOption);
  // Accepts more than one toggle, so that a wrongly counted press fails the exact check below
  // instead of running into the timeout.
  ASSERT_TRUE(pellumar::testing::waitUntil([this] { return toggles >= 1; }, 30'000));
  // Actions are queued on this thread: once what was queued by now has run, each press has had its say.
  ASSERT_TRUE(pellumar::testing::runWorkQueuedBefore());
  EXPECT_EQ(toggles, 1) << "the press during the capture toggled too";
}

}  // namespace
}  // namespace pellumar::app

namespace pellumar::app {
namespace {

// The desktop's own shortcut (its GlobalShortcuts portal) does what ours does, and likewise
// nothing while a capture runs.
TEST_F(ShortcutWiringTest, TheDesktopsShortcutTogglesLikeOursButNotDuringACapture) {
  // No configureHotKey() here: a press reported by the desktop needs no registration of ours, and
  // its action runs within the call, so the counters are read without waiting.
  auto wiring = wire();
  wiring->desktopShortcutPressed(ShortcutKind::dictation);
  EXPECT_EQ(toggles, 1);
  wiring->desktopShortcutPressed(ShortcutKind::nextLanguage);
  EXPECT_EQ(nextLanguages, 1);
  // Only the flag changes and shortcutCaptureDidChange is not called, so the wiring has to ask
  // isCapturingAnyShortcut at the moment of the press.
  capturing = true;
  wiring->desktopShortcutPressed(ShortcutKind::dictation);
  EXPECT_EQ(toggles, 1);
}

}  // namespace
}  // namespace pellumar::app
