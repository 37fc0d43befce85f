/*
 * Feeds keyboard and mouse events to HoldKeyEventState and compares the signal each one gives,
 * then checks the HoldKeyChoices lookups for key codes, names and lock styles. Every sequence runs
 * on one state object, so an expected signal depends on the earlier steps as well as on the event.
 * The flags of a paired modifier combine a shared bit with one per side: 0x100000 goes with both
 * command keys, 0x10 with the right one and 0x08 with the left.
 */
#include <gtest/gtest.h>

#include <vector>

#include "pellumar/core/trigger/HoldKeyEventState.h"

namespace pellumar {
namespace {

using Type = HoldKeyEventType;
using Signal = std::optional<HoldKeySignal>;
constexpr Signal none = std::nullopt;
constexpr Signal press = HoldKeySignal::press;
constexpr Signal release = HoldKeySignal::release;
constexpr Signal other = HoldKeySignal::otherInput;

// One event and the signal it must give. The last two fields have defaults, so a row with five
// values sets isRepeat and one with six sets watches as well.
struct Step {
  Type type;
  quint32 keyCode;
  quint64 flags;
  Signal expected;
  bool isRepeat = false;
  // Makes other input count while the hold key is up: the same keyDown of key 0 gives none without
  // it and other with it.
  bool watches = false;
};

struct Sequence {
  const char* name;
  HoldKeyChoice key;
  std::vector<Step> steps;
  // Passed to reset(): when true, nothing is signalled until an event's flags show the hold key's
  // modifier gone.
  bool suppressAtStart = false;
};

TEST(HoldKeyEventState, Sequences) {
  // In the first sequence 0x100010 is a press, and 0x100008 on key 54 is a release: bit 0x10 is
  // gone although the shared bit 0x100000 is still set. In the second, key 54 goes down while 0x08
  // is already set, so neither its press, the key typed with it nor its release gives a signal;
  // that takes a new press without the other command key.
  const std::vector<Sequence> sequences = {
      {"right command hold, left command joins, release",
       HoldKeyChoice::rightCommand,
       {{Type::flagsChanged, 54, 0x100010, press},
        {Type::flagsChanged, 55, 0x100018, other},
        {Type::flagsChanged, 55, 0x100010, none},  // releasing another modifier is no input
        {Type::flagsChanged, 54, 0x100008, release}}},
      {"right command pressed while left command is held is a combination",
       HoldKeyChoice::rightCommand,
       {{Type::flagsChanged, 55, 0x100008, none},
        {Type::flagsChanged, 54, 0x100018, none},
        {Type::keyDown, 9, 0x100018, none},
        {Type::flagsChanged, 54, 0x100008, none},
        {Type::flagsChanged, 55, 0, none},
        {Type::flagsChanged, 54, 0x100010, press}}},
      {"left option and right option are told apart",
       HoldKeyChoice::leftOption,
       {{Type::flagsChanged, 61, 0x80040, none},
        {Type::flagsChanged, 61, 0, none},
        {Type::flagsChanged, 58, 0x80020, press},
        {Type::flagsChanged, 58, 0, release}}},
      {"fn by the globe key code, released by a bare flags change",
       HoldKeyChoice::function,
       {{Type::flagsChanged, 179, 0x800000, press}, {Type::flagsChanged, 0, 0, release}}},
      {"fn by its key code and by key down/up",
       HoldKeyChoice::function,
       {{Type::flagsChanged, 63, 0x800000, press},
        {Type::flagsChanged, 63, 0, release},
        {Type::keyDown, 63, 0, press},
        {Type::keyDown, 63, 0, none, true},
        {Type::keyUp, 63, 0, release}}},
      {"left shift held, typing a letter is other input",
       HoldKeyChoice::leftShift,
       {{Type::flagsChanged, 56, 0x20002, press},
        {Type::keyDown, 0, 0x20002, other},
        {Type::keyDown, 0, 0x20002, none, true},
        {Type::keyUp, 0, 0x20002, none},
        {Type::flagsChanged, 56, 0, release},
        {Type::keyDown, 0, 0, none},  // key up and nothing watched
        {Type::keyDown, 0, 0, other, false, true}}},
      {"caps lock, mouse down count; key up never",
       HoldKeyChoice::rightControl,
       {{Type::flagsChanged, 62, 0x42000, press},
        {Type::flagsChanged, 57, 0x52000, other},
        {Type::keyUp, 3, 0x42000, none},
        {Type::mouseDown, 0, 0x42000, other},
        {Type::flagsChanged, 62, 0, release}}},
      {"another key's flags change that drops our modifier is a release",
       HoldKeyChoice::rightOption,
       {{Type::flagsChanged, 61, 0x80040, press}, {Type::flagsChanged, 56, 0x20002, release}}},
      {"suppressed until released, then normal",
       HoldKeyChoice::rightOption,
       {{Type::flagsChanged, 61, 0x80040, none},
        {Type::keyDown, 61, 0x80040, none},
        {Type::mouseDown, 0, 0x80040, none},
        {Type::flagsChanged, 61, 0, none},
        {Type::flagsChanged, 61, 0x80040, press}},
       true},
      {"suppression ended by another key showing the modifier gone",
       HoldKeyChoice::rightOption,
       {{Type::flagsChanged, 56, 0x20002, none}, {Type::flagsChanged, 61, 0x80040, press}},
       true},
  };
  for (const auto& sequence : sequences) {
    // A new state for each sequence, so a key left down by one cannot affect the next.
    HoldKeyEventState state;
    state.reset(sequence.suppressAtStart);
    int index = 0;
    for (const auto& step : sequence.steps) {
      const auto signal = state.signal(sequence.key, step.type, step.keyCode, step.flags, step.isRepeat, false, step.watches);
      EXPECT_EQ(signal, step.expected) << sequence.name << ", step " << index;
      ++index;
    }
  }
}

TEST(HoldKeyEventState, CombinationPressIsRememberedAndSuspensionReportsNothing) {
  HoldKeyEventState state;
  // Both side bits are set, 0x10 and 0x08, so the key is recorded as down and as a combination
  // while no press is signalled.
  EXPECT_EQ(state.signal(HoldKeyChoice::rightCommand, Type::flagsChanged, 54, 0x100018, false, false, false), none);
  EXPECT_TRUE(state.isPressed);
  EXPECT_TRUE(state.pressIsCombination);

  HoldKeyEventState suspended;
  EXPECT_EQ(suspended.signal(HoldKeyChoice::rightCommand, Type::flagsChanged, 54, 0x100010, false, true, false), none);
  // The suspended event must leave no trace, or the transition below would find the key already
  // down and return nothing.
  EXPECT_EQ(suspended, HoldKeyEventState{});
  EXPECT_EQ(suspended.transition(HoldKeyChoice::rightCommand, Type::flagsChanged, 54, 0x100010, false, false), true);
  // The same event a second time changes nothing, so there is no value at all rather than false.
  EXPECT_EQ(suspended.transition(HoldKeyChoice::rightCommand, Type::flagsChanged, 54, 0x100010, false, false), std::nullopt);
}

TEST(HoldKeyChoice, Captured) {
  struct Case {
    quint32 keyCode;
    quint64 flags;
    Type type;
    std::optional<HoldKeyChoice> expected;
  };
  // Key 61 is taken with its own side bit (0x80040) and with the shared bit alone (0x80000), but
  // not with the other side's bit (0x80020) or with no flags. Code 0 counts as fn only when
  // 0x800000 is set. Key 55 with the same flags is captured from a keyDown but not from a
  // mouseDown.
  const Case cases[] = {
      {63, 0x800000, Type::flagsChanged, HoldKeyChoice::function},
      {0, 0x800000, Type::flagsChanged, HoldKeyChoice::function},
      {61, 0x80040, Type::flagsChanged, HoldKeyChoice::rightOption},
      {61, 0x80000, Type::flagsChanged, HoldKeyChoice::rightOption},
      {61, 0x80020, Type::flagsChanged, std::nullopt},
      {61, 0, Type::flagsChanged, std::nullopt},
      {55, 0x100008, Type::keyDown, HoldKeyChoice::leftCommand},
      {55, 0, Type::keyUp, std::nullopt},
      {0, 0, Type::flagsChanged, std::nullopt},
      {12, 0, Type::keyDown, std::nullopt},
      {55, 0x100008, Type::mouseDown, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HoldKeyChoices::captured(c.keyCode, c.flags, c.type), c.expected) << c.keyCode << " " << c.flags;
  }
}

TEST(HoldKeyChoice, RawValuesKeyCodesAndLockStyles) {
  for (const auto key : HoldKeyChoices::allCases) {
    EXPECT_EQ(HoldKeyChoices::fromString(HoldKeyChoices::toString(key)), key);
    EXPECT_EQ(HoldKeyChoices::fromKeyCode(HoldKeyChoices::keyCode(key)), key);
  }
  // The function key answers to 179 as well as 63, and the loop above asks keyCode() for just one
  // code per key.
  EXPECT_EQ(HoldKeyChoices::fromKeyCode(179), HoldKeyChoice::function);
  EXPECT_EQ(HoldKeyChoices::fromKeyCode(57), std::nullopt);
  EXPECT_EQ(HoldKeyChoices::fromString(QStringLiteral("RightOption")), std::nullopt);
  EXPECT_EQ(HoldKeyChoices::displayName(HoldKeyChoice::rightOption), QStringLiteral("Right Alt"));

  using Style = HoldKeyLockStyle;
  EXPECT_EQ(HoldKeyChoices::lockStyle(HoldKeyChoice::rightOption, std::nullopt), Style::singleTap);
  EXPECT_EQ(HoldKeyChoices::lockStyle(HoldKeyChoice::leftControl, std::nullopt), Style::doubleTap);
  // A globe action passed for a key other than fn must not change that key's style.
  EXPECT_EQ(HoldKeyChoices::lockStyle(HoldKeyChoice::rightShift, GlobeKeyAction::nothing), Style::doubleTap);
  struct GlobeCase {
    std::optional<QVariant> stored;
    Style style;
  };
  // Only the stored integer 0 gives single tap. A missing value, the unknown number 7 and the text
  // "0" end up as double tap, the same as 1 to 3.
  const GlobeCase globeCases[] = {{QVariant(0), Style::singleTap},          {QVariant(1), Style::doubleTap},
                                  {QVariant(2), Style::doubleTap},          {QVariant(3), Style::doubleTap},
                                  {std::nullopt, Style::doubleTap},         {QVariant(7), Style::doubleTap},
                                  {QVariant(QStringLiteral("0")), Style::doubleTap}};
  for (const auto& c : globeCases) {
    EXPECT_EQ(HoldKeyChoices::lockStyle(HoldKeyChoice::function, GlobeKeyActions::fromPreferenceValue(c.stored)), c.style);
  }

  EXPECT_FALSE(HoldKeyChoices::shouldOpenMicrophone(true, false));
  EXPECT_TRUE(HoldKeyChoices::shouldOpenMicrophone(true, true));
  EXPECT_TRUE(HoldKeyChoices::shouldOpenMicrophone(false, false));
}

}  // namespace
}  // namespace pellumar
