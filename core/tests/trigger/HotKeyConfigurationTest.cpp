/*
 * Checks shortcuts made of a key code, a modifier set and a stored label: which are valid, how
 * they are shown, and how they are written to and read from JSON. isValid() holds the stored label
 * against the label table that the first test counts, while displayName() prefers what a
 * KeyboardLayoutLabels object reports. Modifier sets are bit masks: 1 is command, 2 control, 4
 * option and 8 shift, so 6 is control with option.
 */
#include <gtest/gtest.h>

#include "pellumar/core/trigger/HotKeyConfiguration.h"

namespace pellumar {
namespace {

HotKeyModifiers mods(quint64 raw) { return HotKeyModifiers(raw); }

// A layout that knows two keys and gives both the label A. For other keys it returns nothing,
// which makes displayName() use its own name.
class UsLayoutWithAzertyQ final : public KeyboardLayoutLabels {
 public:
  std::optional<QString> label(quint32 keyCode) const override {
    if (keyCode == 0) return QStringLiteral("A");
    if (keyCode == 12) return QStringLiteral("A");  // the key where US has Q
    return std::nullopt;
  }
};

TEST(HotKeyConfiguration, TablesHaveTheKeysAShortcutCanUse) {
  const auto& labels = HotKeyConfiguration::labelsByKeyCode();
  // An exact count, so adding a key to the table or dropping one means changing this number too.
  EXPECT_EQ(labels.size(), 91u);
  for (const quint32 missing : {10u, 52u, 54u, 64u, 66u, 68u, 70u, 72u, 74u, 77u, 79u, 80u, 90u, 93u, 95u, 102u, 104u,
                                108u, 110u, 112u, 114u, 127u, 200u}) {
    EXPECT_FALSE(HotKeyConfiguration::canonicalLabel(missing).has_value()) << missing;
  }
  EXPECT_EQ(HotKeyConfiguration::canonicalLabel(42), QStringLiteral("\\"));
  EXPECT_EQ(HotKeyConfiguration::canonicalLabel(126), QStringLiteral("\u2191"));
  EXPECT_EQ(HotKeyConfiguration::specialKeyNames().size(), 11u);
}

TEST(HotKeyConfiguration, Validity) {
  struct Case {
    quint32 keyCode;
    quint64 modifiers;
    const char* label;
    bool valid;
  };
  // At least one supported modifier is needed and no other bit may be set: 0 and 16 fail, and so
  // does 17, which is 16 plus command. Shift alone, 8, is enough. The label must equal the table's
  // text exactly, so key 0 takes "A" but not "a", and a key without a table entry, 10 or 127,
  // fails even with an empty label.
  const Case cases[] = {
      {49, 6, "Space", true},  {49, 0, "Space", false}, {49, 16, "Space", false}, {49, 17, "Space", false},
      {49, 15, "Space", true}, {10, 6, "", false},      {10, 6, "A", false},      {0, 6, "a", false},
      {0, 6, "A", true},       {82, 1, "0", true},      {29, 1, "0", true},       {82, 1, "Zero", false},
      {127, 1, "", false},     {76, 8, "Enter", true},
  };
  for (const auto& c : cases) {
    const HotKeyConfiguration shortcut{c.keyCode, mods(c.modifiers), QString::fromUtf8(c.label)};
    EXPECT_EQ(shortcut.isValid(), c.valid) << c.keyCode << " " << c.modifiers << " " << c.label;
  }
  // The keypad 0 is another key than the main-row 0.
  EXPECT_NE((HotKeyConfiguration{82, mods(1), "0"}), (HotKeyConfiguration{29, mods(1), "0"}));
  for (const auto& shortcut : {HotKeyConfiguration::dictationDefault(), HotKeyConfiguration::pasteLastDefault(),
                               HotKeyConfiguration::editSelectionDefault(), HotKeyConfiguration::nextLanguageDefault()}) {
    EXPECT_TRUE(shortcut.isValid());
    EXPECT_EQ(shortcut.modifiers.rawValue(), 6u);
  }
}

TEST(HotKeyConfiguration, DisplayNames) {
  const UsLayoutWithAzertyQ layout;
  struct Case {
    HotKeyConfiguration shortcut;
    const KeyboardLayoutLabels* layout;
    const char* shown;
  };
  // Modifiers appear as Ctrl, Alt, Shift, Super whatever order they were given in: command then
  // shift reads Shift+Super. Key 117 stores "Forward Delete" and shows Delete, while key 51 stores
  // "Delete" and shows Backspace, so the two stay apart.
  const Case cases[] = {
      {HotKeyConfiguration::dictationDefault(), nullptr, "Ctrl+Alt+Space"},
      {HotKeyConfiguration::pasteLastDefault(), nullptr, "Ctrl+Alt+V"},
      {{0, HotKeyModifiers{HotKeyModifiers::command(), HotKeyModifiers::shift()}, "A"}, &layout, "Shift+Super+A"},
      // The keys whose stored label is not what this keyboard prints on them.
      {{117, mods(15), "Forward Delete"}, &layout, "Ctrl+Alt+Shift+Super+Delete"},
      {{51, mods(2), "Delete"}, nullptr, "Ctrl+Backspace"},
      {{76, mods(1), "Enter"}, nullptr, "Super+Enter"},
      {{53, mods(2), "Escape"}, nullptr, "Ctrl+Escape"},
      {{69, mods(2), "+"}, nullptr, "Ctrl++"},
      {{126, mods(4), "\u2191"}, nullptr, "Alt+\u2191"},
      // The layout decides what a key shows; the stored label stays what the table says.
      {{12, mods(2), "Q"}, &layout, "Ctrl+A"},
      {{12, mods(2), "Q"}, nullptr, "Ctrl+Q"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.shortcut.displayName(c.layout), QString::fromUtf8(c.shown)) << c.shown;
  }
}

TEST(HotKeyConfiguration, JsonRoundTrip) {
  // Compared byte for byte, so the order of the keys and the lack of spaces are part of the
  // format.
  EXPECT_EQ(HotKeyConfiguration::dictationDefault().toJson(), QByteArray(R"({"keyCode":49,"modifiers":6,"keyLabel":"Space"})"));
  const HotKeyConfiguration slash{44, mods(9), "/"};
  // The slash is written escaped; output from a writer that leaves slashes bare would not match.
  EXPECT_EQ(slash.toJson(), QByteArray(R"({"keyCode":44,"modifiers":9,"keyLabel":"\/"})"));
  for (const auto& [code, label] : HotKeyConfiguration::labelsByKeyCode()) {
    const HotKeyConfiguration shortcut{code, mods(5), label};
    // Goes over the whole table, so a label that needs escaping, such as the backslash of key 42,
    // is read back as well.
    EXPECT_EQ(HotKeyConfiguration::fromJson(shortcut.toJson()), shortcut) << label.toStdString();
  }
  // Any key order is read.
  EXPECT_EQ(HotKeyConfiguration::fromJson(R"({"keyLabel":"V","keyCode":9,"modifiers":6})"),
            HotKeyConfiguration::pasteLastDefault());
  // Invalid shortcuts decode (validity is a separate question).
  EXPECT_EQ(HotKeyConfiguration::fromJson(R"({"keyCode":10,"modifiers":0,"keyLabel":"x"})"),
            (HotKeyConfiguration{10, mods(0), "x"}));
}

TEST(HotKeyConfiguration, JsonRefusesMissingOrMistypedKeys) {
  // A bad field gives no value instead of a default. 4294967296 is one above the largest quint32,
  // and 49.5 and -1 are numbers that a key code cannot hold.
  for (const char* text : {
           "not json",
           "[49,6,\"Space\"]",
           R"({"keyCode":49,"modifiers":6})",
           R"({"keyCode":49,"keyLabel":"Space"})",
           R"({"modifiers":6,"keyLabel":"Space"})",
           R"({"keyCode":"49","modifiers":6,"keyLabel":"Space"})",
           R"({"keyCode":49.5,"modifiers":6,"keyLabel":"Space"})",
           R"({"keyCode":-1,"modifiers":6,"keyLabel":"Space"})",
           R"({"keyCode":4294967296,"modifiers":6,"keyLabel":"Space"})",
           R"({"keyCode":49,"modifiers":-6,"keyLabel":"Space"})",
           R"({"keyCode":49,"modifiers":6,"keyLabel":7})",
           R"({"keyCode":49,"modifiers":6,"keyLabel":null})",
       }) {
    EXPECT_FALSE(HotKeyConfiguration::fromJson(text).has_value()) << text;
  }
}

TEST(HotKeyModifiers, SetAlgebraAndEventFlags) {
  HotKeyModifiers set{HotKeyModifiers::control(), HotKeyModifiers::option()};
  EXPECT_EQ(set.rawValue(), 6u);
  EXPECT_TRUE(set.contains(HotKeyModifiers::control()));
  EXPECT_TRUE(HotKeyModifiers::control().isSubset(set));
  EXPECT_TRUE(set.isDisjoint(HotKeyModifiers{HotKeyModifiers::command(), HotKeyModifiers::shift()}));
  // 6 without the shared bit 4 leaves 2, which is control.
  EXPECT_EQ(set.symmetricDifference(HotKeyModifiers::option()), HotKeyModifiers::control());
  set.remove(HotKeyModifiers::control());
  set.insert(HotKeyModifiers::shift());
  // 6 - 2 + 8 = 12, option with shift.
  EXPECT_EQ(set.rawValue(), 12u);
  EXPECT_EQ(HotKeyModifiers::supported().rawValue(), 15u);
  EXPECT_FALSE(HotKeyModifiers(16).containsOnlySupportedModifiers());
  // 0x40000 for control plus 0x80000 for option.
  EXPECT_EQ(HotKeyConfiguration::dictationDefault().modifiers.eventFlags(), 0xC0000u);
  // 0x100 belongs to no supported modifier and is dropped, so the result still equals command with
  // shift.
  EXPECT_EQ(HotKeyModifiers::fromEventFlags(0x100000 | 0x20000 | 0x100), (HotKeyModifiers{HotKeyModifiers::command(), HotKeyModifiers::shift()}));
}

}  // namespace
}  // namespace pellumar
