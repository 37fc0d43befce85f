/*
 * Checks how shortcuts, the hold key and the mouse button are read from and written to a settings
 * store, with an in-memory store standing in for the real one. Each test puts raw values under a
 * key, loads them through the static functions, and then looks at both the result and what the
 * store holds afterwards. Notes about replaced shortcuts are kept outside the store and are shared
 * by the whole process, so a test that checks them empties them first.
 */
#include <gtest/gtest.h>

#include "flow/trigger/HotKeyPreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"

namespace pellumar::app {
namespace {


TEST(HotKeyPreferences, LoadsValidShortcutsAndFallsBackOnMissingOrUnreadableData) {
  InMemorySettingsStore store;
  // Discards notes left by earlier tests in this process; otherwise they would show up in the
  // empty-list check at the end.
  HotKeyPreferences::takeReplacedShortcuts();
  EXPECT_EQ(HotKeyPreferences::load(HotKeyPreferences::dictationKey, HotKeyConfiguration::dictationDefault(), store),
            HotKeyConfiguration::dictationDefault());

  store.setData(HotKeyPreferences::pasteLastKey, R"({"keyCode":49,"modifiers":6,"keyLabel":"Space"})");
  // The fallback passed in is the paste-last default, yet the result equals the dictation default,
  // whose fields are the stored ones (49, 6, Space). The value therefore came from the store.
  EXPECT_EQ(HotKeyPreferences::load(HotKeyPreferences::pasteLastKey, HotKeyConfiguration::pasteLastDefault(), store),
            HotKeyConfiguration::dictationDefault());

  // Unreadable data: the default for this run, the data kept, nothing noted.
  store.setData(HotKeyPreferences::editSelectionKey, "not json");
  EXPECT_EQ(HotKeyPreferences::load(HotKeyPreferences::editSelectionKey, HotKeyConfiguration::editSelectionDefault(), store),
            HotKeyConfiguration::editSelectionDefault());
  EXPECT_EQ(store.dataValue(HotKeyPreferences::editSelectionKey), QByteArray("not json"));
  EXPECT_EQ(HotKeyPreferences::takeReplacedShortcuts(), QStringList());
}

TEST(HotKeyPreferences, InvalidStoredShortcutsAreReplacedAndNotedOnce) {
  struct Case {
    const char* stored;
    const char* note;
  };
  // Each row is refused, and its note gives the old shortcut, then the default. In the third row
  // 17 is 16 + 1: the 1 prints as Super and the 16 prints nothing, just as 16 alone does in the
  // second. Modifiers 1 is accepted with key code 82 in the saving test, so the last two rows fail
  // on their key code or label.
  const Case cases[] = {
      {R"({"keyCode":49,"modifiers":0,"keyLabel":"Space"})", "Space \u2192 Ctrl+Alt+L"},
      {R"({"keyCode":0,"modifiers":16,"keyLabel":"A"})", "A \u2192 Ctrl+Alt+L"},
      {R"({"keyCode":0,"modifiers":17,"keyLabel":"A"})", "Super+A \u2192 Ctrl+Alt+L"},
      {R"({"keyCode":10,"modifiers":1,"keyLabel":"X"})", "Super+X \u2192 Ctrl+Alt+L"},
      {R"({"keyCode":0,"modifiers":1,"keyLabel":"a"})", "Super+a \u2192 Ctrl+Alt+L"},
  };
  for (const auto& c : cases) {
    InMemorySettingsStore store;
    store.setData(HotKeyPreferences::nextLanguageKey, c.stored);
    HotKeyPreferences::takeReplacedShortcuts();
    EXPECT_EQ(HotKeyPreferences::load(HotKeyPreferences::nextLanguageKey, HotKeyConfiguration::nextLanguageDefault(), store),
              HotKeyConfiguration::nextLanguageDefault());
    // Unlike unreadable data, a shortcut that parses but is invalid is overwritten with the
    // default's JSON. That is why the second load below finds nothing to replace.
    EXPECT_EQ(store.dataValue(HotKeyPreferences::nextLanguageKey), HotKeyConfiguration::nextLanguageDefault().toJson());
    EXPECT_EQ(HotKeyPreferences::takeReplacedShortcuts(), QStringList{QString::fromUtf8(c.note)}) << c.stored;
    // Told once: taken, the note is gone; read again, the shortcut is valid and nothing more is noted.
    EXPECT_EQ(HotKeyPreferences::takeReplacedShortcuts(), QStringList());
    HotKeyPreferences::load(HotKeyPreferences::nextLanguageKey, HotKeyConfiguration::nextLanguageDefault(), store);
    EXPECT_EQ(HotKeyPreferences::takeReplacedShortcuts(), QStringList());
  }
}

TEST(HotKeyPreferences, SavingWritesOnlyValidShortcuts) {
  InMemorySettingsStore store;
  // No modifiers makes this shortcut invalid, so the save must leave the key absent rather than
  // write a default.
  HotKeyPreferences::save(HotKeyConfiguration{0, HotKeyModifiers(0), "A"}, store);
  EXPECT_FALSE(store.contains(HotKeyPreferences::dictationKey));
  const HotKeyConfiguration shortcut{82, HotKeyModifiers::command(), "0"};
  HotKeyPreferences::saveEditSelection(shortcut, store);
  // Compared byte for byte, so field order and spacing are part of the stored format; command() is
  // written as 1.
  EXPECT_EQ(store.dataValue(HotKeyPreferences::editSelectionKey), QByteArray(R"({"keyCode":82,"modifiers":1,"keyLabel":"0"})"));
  EXPECT_EQ(HotKeyPreferences::load(HotKeyPreferences::editSelectionKey, HotKeyConfiguration::editSelectionDefault(), store), shortcut);
}

TEST(HotKeyPreferences, HoldKeyAndMouseButton) {
  // Nothing stored, or a value no version knows, is a key X11 delivers; every stored key reads
  // back as itself, Fn too.
  struct HoldCase {
    std::optional<QString> stored;
    HoldKeyChoice key;
  };
  for (const auto& c : {HoldCase{std::nullopt, HoldKeyChoice::rightControl},
                        HoldCase{QStringLiteral("middleFinger"), HoldKeyChoice::rightControl},
                        HoldCase{QStringLiteral("function"), HoldKeyChoice::function},
                        HoldCase{QStringLiteral("leftShift"), HoldKeyChoice::leftShift}}) {
    InMemorySettingsStore keys;
    // The key is left unset when the case has no value, so absence itself is tested.
    if (c.stored) keys.setString(HotKeyPreferences::holdToDictateKeyKey, *c.stored);
    EXPECT_EQ(HotKeyPreferences::loadHoldKey(keys), c.key) << c.stored.value_or(QStringLiteral("(absent)")).toStdString();
  }
  InMemorySettingsStore store;
  HotKeyPreferences::saveHoldKey(HoldKeyChoice::rightOption, store);
  EXPECT_EQ(store.stringValue(HotKeyPreferences::holdToDictateKeyKey), QStringLiteral("rightOption"));
  EXPECT_EQ(HotKeyPreferences::loadHoldKey(store), HoldKeyChoice::rightOption);

  struct Case {
    std::optional<qint64> stored;
    int button;
  };
  // 1 and 32 lie just outside the accepted buttons and fall back to 2, as a negative or absent
  // value does; 3 and 31 are kept.
  for (const auto& c : {Case{std::nullopt, 2}, Case{1, 2}, Case{32, 2}, Case{-5, 2}, Case{31, 31}, Case{3, 3}}) {
    InMemorySettingsStore buttons;
    if (c.stored) buttons.setInteger(HotKeyPreferences::mouseTriggerButtonKey, *c.stored);
    EXPECT_EQ(HotKeyPreferences::loadMouseTrigger(buttons).buttonNumber, c.button);
    // An unusable button is not rewritten.
    EXPECT_EQ(buttons.integerValue(HotKeyPreferences::mouseTriggerButtonKey), c.stored);
  }
  InMemorySettingsStore text;
  // Text under an integer key is not converted: "3" gives the middle button, not button 3.
  text.setString(HotKeyPreferences::mouseTriggerButtonKey, QStringLiteral("3"));
  EXPECT_EQ(HotKeyPreferences::loadMouseTrigger(text), MouseTrigger::middle());
}

}  // namespace
}  // namespace pellumar::app
