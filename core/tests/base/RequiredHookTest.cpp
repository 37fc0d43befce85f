#include "pellumar/core/base/RequiredHook.h"

#include <gtest/gtest.h>

#include "pellumar/testing/InertHooks.h"

#include <QString>
#include <optional>
#include <utility>

namespace pellumar {
namespace {

struct Wiring {
  RequiredHook<void()> openSettings{"Wiring.openSettings"};
  RequiredHook<std::optional<QString>(int)> titleOf{"Wiring.titleOf"};
};

// The names this test's own hooks leave unset, among whatever else the process holds.
QStringList unsetWiring() { return RequiredHooks::unsetNames().filter(QStringLiteral("Wiring.")); }

TEST(RequiredHookTest, TheUnsetHooksAliveAreNamedAndASetOrMovedOrGoneHookIsNot) {
  {
    Wiring wiring;
    EXPECT_EQ(unsetWiring(), (QStringList{QStringLiteral("Wiring.openSettings"), QStringLiteral("Wiring.titleOf")}));
    wiring.titleOf = [](int n) { return std::optional<QString>(QString::number(n)); };
    EXPECT_EQ(unsetWiring(), QStringList{QStringLiteral("Wiring.openSettings")});

    // A moved hook's value lives on in its new place; the place it left is not a forgotten wire.
    wiring.openSettings = [] {};
    Wiring moved = std::move(wiring);
    EXPECT_TRUE(unsetWiring().isEmpty());
    EXPECT_TRUE(moved.openSettings.isSet());
    EXPECT_EQ(moved.titleOf(7), QStringLiteral("7"));

    // A copy is a hook of its own, as set as the original.
    Wiring copy = moved;
    copy.openSettings = nullptr;
    EXPECT_EQ(unsetWiring(), QStringList{QStringLiteral("Wiring.openSettings")});
    EXPECT_TRUE(moved.openSettings.isSet());
  }
  EXPECT_TRUE(unsetWiring().isEmpty()) << "hooks that went are no longer listed";
}

TEST(RequiredHookTest, OutsideTheTestsAnUnsetHookDoesNothingAndAnswersItsEmptyValue) {
  RequiredHooks::setUnsetCallsFatal(false);
  Wiring wiring;
  wiring.openSettings();
  EXPECT_EQ(wiring.titleOf(3), std::nullopt);
  EXPECT_EQ(wiring.titleOf(4), std::nullopt);
  RequiredHooks::setUnsetCallsFatal(true);
}

TEST(RequiredHookTest, AHookATestLeavesOutIsSetInertByName) {
  Wiring wiring;
  testing::setInert(wiring.openSettings, wiring.titleOf);
  EXPECT_TRUE(unsetWiring().isEmpty());
  wiring.openSettings();
  EXPECT_EQ(wiring.titleOf(2), std::nullopt);
}

TEST(RequiredHookDeathTest, InTheTestsCallingAnUnsetHookStopsWithItsName) {
  RequiredHooks::setUnsetCallsFatal(true);
  Wiring wiring;
  EXPECT_DEATH(wiring.titleOf(1), "Wiring.titleOf was called but nobody set it");
}

}  // namespace
}  // namespace pellumar
