/*
 * Checks how the set of shortcuts is installed, changed, suspended and saved, with a fake hot key
 * service and an in-memory store. GlobalShortcuts creates its hot keys through the fixture's
 * factory, so each registration can be seen in the shared service and each saved choice in the
 * store. The tests claim combinations for another program beforehand to force the failures.
 */
#include <gtest/gtest.h>

#include "flow/trigger/GlobalShortcuts.h"
#include "flow/trigger/HotKeyPreferences.h"
#include "pellumar/testing/fakes/FakeGlobalHotKeys.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"

namespace pellumar::app {
namespace {

constexpr quint32 controlOption = 6144;

class GlobalShortcutsTest : public ::testing::Test {
 protected:
  GlobalShortcuts::Factory factory() {
    // The lambda reads service through the fixture, so a GlobalShortcuts built with it must not
    // outlive the fixture; the tests keep theirs as locals. The actions are empty because no test
    // here presses a key.
    return [this](ShortcutKind, const HotKeyConfiguration& configuration) {
      return GlobalHotKey::make(service, configuration, [] {});
    };
  }
  std::shared_ptr<platform::FakeGlobalHotKeys> service = std::make_shared<platform::FakeGlobalHotKeys>();
  InMemorySettingsStore store;
};

TEST_F(GlobalShortcutsTest, LaunchFallsBackToTheDefaultAndStoresIt) {
  GlobalShortcuts shortcuts(factory(), store);
  const HotKeyConfiguration stored{0, HotKeyModifiers::command(), "A"};
  // Key 0 with the command modifier is registered as (0, 256), so this claim blocks exactly the
  // stored shortcut.
  service->takeByAnotherProgram(0, 256);
  // No error is reported although the stored shortcut failed, because the default could take its
  // place.
  EXPECT_EQ(shortcuts.install(ShortcutKind::dictation, stored), std::nullopt);
  EXPECT_EQ(shortcuts.configuration(ShortcutKind::dictation), HotKeyConfiguration::dictationDefault());
  EXPECT_EQ(store.dataValue(HotKeyPreferences::dictationKey), HotKeyConfiguration::dictationDefault().toJson());

  // Neither the stored nor the default registers: the stored one's error is shown.
  service->takeByAnotherProgram(9, controlOption);
  // Modifier value 9 becomes mask 768, so the stored shortcut is blocked here and the paste
  // default by the claim before it.
  service->takeByAnotherProgram(0, 768);
  const auto error = shortcuts.install(ShortcutKind::pasteLast, HotKeyConfiguration{0, HotKeyModifiers(9), "A"});
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->description(), QStringLiteral("Shift+Super+A is unavailable. Choose another shortcut."));
  EXPECT_FALSE(store.contains(HotKeyPreferences::pasteLastKey));
}

TEST_F(GlobalShortcutsTest, ApplyingRefusesDuplicatesAndKeepsTheOldUntilTheNewRegisters) {
  GlobalShortcuts shortcuts(factory(), store);
  shortcuts.install(ShortcutKind::dictation, HotKeyConfiguration::dictationDefault());
  shortcuts.install(ShortcutKind::pasteLast, HotKeyConfiguration::pasteLastDefault());
  EXPECT_FALSE(shortcuts.apply(ShortcutKind::pasteLast, HotKeyConfiguration::dictationDefault()).hasValue());
  // A key without modifiers is refused, even though its key code is the one already in use for
  // this shortcut.
  EXPECT_FALSE(shortcuts.apply(ShortcutKind::pasteLast, HotKeyConfiguration{9, HotKeyModifiers(0), "V"}).hasValue());

  service->takeByAnotherProgram(11, controlOption);
  const HotKeyConfiguration taken{11, HotKeyModifiers(6), "B"};
  EXPECT_FALSE(shortcuts.apply(ShortcutKind::pasteLast, taken).hasValue());
  EXPECT_TRUE(service->isRegistered(9, controlOption)) << "the old shortcut stays as it was";
  EXPECT_EQ(shortcuts.configuration(ShortcutKind::pasteLast), HotKeyConfiguration::pasteLastDefault());

  const HotKeyConfiguration fresh{8, HotKeyModifiers(6), "C"};
  // Only a successful registration releases the old combination and saves the new one.
  ASSERT_TRUE(shortcuts.apply(ShortcutKind::pasteLast, fresh).hasValue());
  EXPECT_FALSE(service->isRegistered(9, controlOption));
  EXPECT_TRUE(service->isRegistered(8, controlOption));
  EXPECT_EQ(store.dataValue(HotKeyPreferences::pasteLastKey), fresh.toJson());

  // Applying the current shortcut again only resumes it.
  const auto before = shortcuts.hotKey(ShortcutKind::pasteLast);
  ASSERT_TRUE(before->setSuspended(true).hasValue());
  ASSERT_TRUE(shortcuts.apply(ShortcutKind::pasteLast, fresh).hasValue());
  // The same object is still in place: it was resumed, not replaced by a new registration.
  EXPECT_EQ(shortcuts.hotKey(ShortcutKind::pasteLast), before);
  EXPECT_FALSE(before->isSuspended());
}

TEST_F(GlobalShortcutsTest, ACaptureSuspendsAllAndResumeFailuresAreJoined) {
  GlobalShortcuts shortcuts(factory(), store);
  shortcuts.install(ShortcutKind::dictation, HotKeyConfiguration::dictationDefault());
  shortcuts.install(ShortcutKind::editSelection, HotKeyConfiguration::editSelectionDefault());
  shortcuts.install(ShortcutKind::nextLanguage, HotKeyConfiguration::nextLanguageDefault());
  shortcuts.release(ShortcutKind::nextLanguage);
  EXPECT_FALSE(service->isRegistered(37, controlOption));
  EXPECT_TRUE(shortcuts.setAllSuspended(true).empty());
  EXPECT_EQ(service->registrationCount(), 0u);
  service->takeByAnotherProgram(49, controlOption);
  service->takeByAnotherProgram(14, controlOption);
  // The first refusal does not stop the rest from being resumed: both claimed shortcuts report
  // their own error, dictation first.
  const std::vector<HotKeyError> failures = shortcuts.setAllSuspended(false);
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(failures[0].description(), QStringLiteral("Ctrl+Alt+Space is unavailable. Choose another shortcut."));
  EXPECT_EQ(failures[1].description(), QStringLiteral("Ctrl+Alt+E is unavailable. Choose another shortcut."));
}

}  // namespace
}  // namespace pellumar::app
