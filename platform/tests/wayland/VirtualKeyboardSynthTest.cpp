#include <gtest/gtest.h>

#include "pellumar/platform/insertion/KeyboardLayout.h"
#include "pellumar/platform/insertion/KeyboardSynth.h"
#include "pellumar/platform/insertion/TargetWindow.h"
#include "pellumar/testing/RequireSway.h"
#include "pellumar/testing/fixtures/FootTerminal.h"

namespace pellumar::platform {
namespace {

// Types text as the inserter's typing does: the layout's key for each character it has one for,
// Shift held where the stroke says, and a borrowed key for everything else.
bool typeOut(KeyboardSynth& keyboard, const KeyboardLayoutSnapshot& layout, const QString& text) {
  bool borrowed = false;
  for (const uint scalar : text.toUcs4()) {
    const QString character = QString::fromUcs4(reinterpret_cast<const char32_t*>(&scalar), 1);
    const auto stroke = layout.keyStrokes.find(character);
    bool posted = false;
    if (character == QLatin1String(" ")) {
      posted = keyboard.post({{49, true, 0}, {49, false, 0}});
    } else if (stroke != layout.keyStrokes.end()) {
      std::vector<SyntheticKeyEvent> events;
      if (stroke->second.shift) events.push_back({ModifierKeyCodes::shift, true, KeyFlags::shift});
      if (stroke->second.option) events.push_back({ModifierKeyCodes::option, true, KeyFlags::option});
      events.push_back({stroke->second.keyCode, true, 0});
      events.push_back({stroke->second.keyCode, false, 0});
      if (stroke->second.option) events.push_back({ModifierKeyCodes::option, false, 0});
      if (stroke->second.shift) events.push_back({ModifierKeyCodes::shift, false, 0});
      posted = keyboard.post(events);
    } else {
      borrowed = true;
      posted = keyboard.postCharacter(character);
    }
    if (!posted) return false;
  }
  if (borrowed) keyboard.finishCharacters();
  return true;
}

TEST(VirtualKeyboardSynth, TypesIntoTheFocusedTerminal) {
  PELLUMAR_REQUIRE_SWAY();
  ASSERT_TRUE(testing::FootTerminal::installed()) << "foot is not installed (scripts/setup installs it)";
  // The keyboard comes first: the seat has none before it, and a window learns of one only after
  // the compositor tells it the seat has a keyboard again (see testing/data/with-sway.sh).
  auto keyboard = makeKeyboardSynth();
  ASSERT_FALSE(keyboard->unavailableReason().has_value()) << keyboard->unavailableReason()->toStdString();
  testing::FootTerminal terminal;
  ASSERT_TRUE(terminal.started());
  auto windows = makeTargetWindow();
  ASSERT_TRUE(terminal.waitUntilFocused(*windows));
  KeyboardLayout layout;
  layout.refresh(*makeKeyboardLayoutReader());
  // The first key counts: the keymap is in place before it.
  const struct {
    const char* text;
    const char* why;
  } cases[] = {
      {"a", "a first key alone"},
      {"hello world", "plain keys"},
      {"Hello, World! (1+2=3) ~_{}|\"?", "shifted keys, released before the next"},
      {"caf\u00e9 \u00fc\u00df \u20ac", "Latin characters with no key on the layout"},
      {"\U0001F600 \u0928\u092E\u0938\u094D\u0924\u0947", "an emoji and a Devanagari word"},
      {"ab\u00e9\u00e9ba", "a borrowed key again and a plain key after it"},
  };
  QByteArray expected;
  for (const auto& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    ASSERT_TRUE(typeOut(*keyboard, layout.current(), text)) << c.why;
    expected += text.toUtf8();
    ASSERT_TRUE(terminal.waitForReceived(expected)) << c.why << ": " << terminal.received().toStdString();
  }
}

// More characters without a key than the keymap has spare codes for: the codes are taken back
// and given again, and each character still arrives as itself.
TEST(VirtualKeyboardSynth, ReusesBorrowedKeysWithoutLosingCharacters) {
  PELLUMAR_REQUIRE_SWAY();
  ASSERT_TRUE(testing::FootTerminal::installed()) << "foot is not installed (scripts/setup installs it)";
  auto keyboard = makeKeyboardSynth();
  ASSERT_FALSE(keyboard->unavailableReason().has_value());
  testing::FootTerminal terminal;
  ASSERT_TRUE(terminal.started());
  auto windows = makeTargetWindow();
  ASSERT_TRUE(terminal.waitUntilFocused(*windows));
  QString text;
  for (char32_t scalar = U'\u0410'; scalar < U'\u0410' + 300; ++scalar) text += QString::fromUcs4(&scalar, 1);
  for (const QChar character : text) ASSERT_TRUE(keyboard->postCharacter(character));
  keyboard->finishCharacters();
  EXPECT_TRUE(terminal.waitForReceived(text.toUtf8())) << terminal.received().size() << " bytes";
}

// The keyboard tells of no key held (there is nothing to wait for): a modifier held on another
// keyboard of the seat, as the user's own, does not join the keys this one sends.
TEST(VirtualKeyboardSynth, AModifierHeldOnAnotherKeyboardDoesNotJoinItsKeys) {
  PELLUMAR_REQUIRE_SWAY();
  ASSERT_TRUE(testing::FootTerminal::installed()) << "foot is not installed (scripts/setup installs it)";
  auto keyboard = makeKeyboardSynth();
  auto users = makeKeyboardSynth();
  ASSERT_FALSE(keyboard->unavailableReason().has_value());
  ASSERT_FALSE(users->unavailableReason().has_value());
  testing::FootTerminal terminal;
  ASSERT_TRUE(terminal.started());
  auto windows = makeTargetWindow();
  ASSERT_TRUE(terminal.waitUntilFocused(*windows));
  KeyboardLayout layout;
  layout.refresh(*makeKeyboardLayoutReader());
  ASSERT_TRUE(typeOut(*users, layout.current(), QStringLiteral("x")));
  ASSERT_TRUE(terminal.waitForReceived("x"));
  ASSERT_TRUE(users->post({{ModifierKeyCodes::shift, true, KeyFlags::shift}}));
  EXPECT_EQ(keyboard->heldModifiers(), 0u);
  ASSERT_TRUE(typeOut(*keyboard, layout.current(), QStringLiteral("ab")));
  EXPECT_TRUE(terminal.waitForReceived("xab")) << terminal.received().toStdString();
  // The other keyboard's Shift is really down: its own key comes shifted.
  ASSERT_TRUE(users->post({{0, true, KeyFlags::shift}, {0, false, KeyFlags::shift}}));
  EXPECT_TRUE(terminal.waitForReceived("xabA")) << terminal.received().toStdString();
  ASSERT_TRUE(users->post({{ModifierKeyCodes::shift, false, 0}}));
}

}  // namespace
}  // namespace pellumar::platform
