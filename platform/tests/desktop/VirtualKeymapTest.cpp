#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon.h>

#include "pellumar/testing/CaseEnvironment.h"
#include "wayland/VirtualKeymap.h"

namespace pellumar::platform::wayland {
namespace {

// What the keymap's text gives on a key when a client compiles it, as the focused window does.
std::optional<char32_t> typedBy(const QByteArray& text, quint32 keycode) {
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  xkb_keymap* keymap = xkb_keymap_new_from_string(context, text.constData(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                                  XKB_KEYMAP_COMPILE_NO_FLAGS);
  std::optional<char32_t> typed;
  if (keymap) {
    xkb_state* state = xkb_state_new(keymap);
    const char32_t scalar = xkb_state_key_get_utf32(state, keycode);
    if (scalar != 0) typed = scalar;
    xkb_state_unref(state);
    xkb_keymap_unref(keymap);
  }
  xkb_context_unref(context);
  return typed;
}

// The keymap is compiled for the layout XKB_DEFAULT_LAYOUT names, which the process starts with.
PELLUMAR_CASE_STARTS_WITH("VirtualKeymap.*", "XKB_DEFAULT_LAYOUT", "us");

std::unique_ptr<VirtualKeymap> compiled() {
  auto keymap = VirtualKeymap::compile();
  EXPECT_TRUE(keymap);
  return keymap;
}

TEST(VirtualKeymap, BorrowedCharactersAreTypedByTheUploadedKeymap) {
  PELLUMAR_SKIP_UNLESS_CASE_ENVIRONMENT_GIVEN();
  auto keymap = compiled();
  ASSERT_TRUE(keymap);
  ASSERT_GE(keymap->spareCount(), 8u);
  const char32_t characters[] = {U'\u00e9', U'\u20ac', U'\U0001F600', U'\u0928', U'\u094D'};
  std::vector<quint32> keycodes;
  for (const char32_t scalar : characters) {
    const auto keycode = keymap->borrow(scalar);
    ASSERT_TRUE(keycode.has_value());
    EXPECT_EQ(keymap->borrowedKeyFor(scalar), keycode);
    keycodes.push_back(*keycode);
  }
  const QByteArray text = keymap->text();
  for (std::size_t index = 0; index < keycodes.size(); ++index) {
    EXPECT_EQ(typedBy(text, keycodes[index]), characters[index]) << "character " << index;
  }
  // The layout's own keys are untouched: "a" still types a.
  EXPECT_EQ(typedBy(text, *keymap->keycodeFor(0)), U'a');
  // Given back, the codes type nothing again.
  EXPECT_TRUE(keymap->giveBack());
  EXPECT_FALSE(keymap->giveBack());
  for (const auto keycode : keycodes) EXPECT_FALSE(typedBy(keymap->text(), keycode).has_value());
}

// Once every spare code is lent, the one used longest ago goes to the next character.
TEST(VirtualKeymap, TheLeastRecentlyUsedLoanGoesFirst) {
  PELLUMAR_SKIP_UNLESS_CASE_ENVIRONMENT_GIVEN();
  auto keymap = compiled();
  ASSERT_TRUE(keymap);
  const std::size_t spare = keymap->spareCount();
  for (std::size_t index = 0; index < spare; ++index) ASSERT_TRUE(keymap->borrow(U'\u0400' + index));
  // The first character is used again, so the second is now the oldest.
  const auto first = keymap->borrow(U'\u0400');
  const auto second = keymap->borrowedKeyFor(U'\u0401');
  ASSERT_TRUE(second.has_value());
  const auto next = keymap->borrow(U'\u2603');
  EXPECT_EQ(next, second);
  EXPECT_EQ(keymap->borrowedKeyFor(U'\u0400'), first);
  EXPECT_FALSE(keymap->borrowedKeyFor(U'\u0401').has_value());
  EXPECT_EQ(typedBy(keymap->text(), *next), U'\u2603');
}

}  // namespace
}  // namespace pellumar::platform::wayland
