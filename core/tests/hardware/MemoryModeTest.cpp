/*
 * Checks that a memory mode survives being saved and loaded, and that a missing or unrecognised
 * stored value loads as balanced. One store serves the whole test, so the checks on an empty store
 * have to come before the first save.
 */
#include <gtest/gtest.h>

#include "pellumar/testing/QtPrinters.h"


#include "pellumar/core/hardware/MemoryMode.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"

namespace pellumar {
namespace {

TEST(MemoryMode, StoredModesRoundTripAndAnythingElseIsBalanced) {
  InMemorySettingsStore store;
  EXPECT_EQ(MemoryModePreferences::load(store), MemoryMode::balanced);
  EXPECT_EQ(MemoryModes::idleUnloadSeconds(MemoryModePreferences::load(store)), 30.0);

  const std::pair<MemoryMode, double> modes[] = {
      {MemoryMode::lowest, 0.0}, {MemoryMode::balanced, 30.0}, {MemoryMode::fastest, 300.0}};
  for (const auto& [mode, seconds] : modes) {
    MemoryModePreferences::save(mode, store);
    EXPECT_EQ(store.stringValue("Pellumar.memoryMode"), MemoryModes::toString(mode));
    EXPECT_EQ(MemoryModePreferences::load(store), mode);
    EXPECT_EQ(MemoryModes::idleUnloadSeconds(MemoryModePreferences::load(store)), seconds);
  }
  // The loop above leaves fastest stored, and each value here replaces it: a capitalised name, an
  // empty string and a number. 300 is the idle time of fastest, yet it does not select that mode.
  for (const QVariant& stored : {QVariant("Fastest"), QVariant(""), QVariant(300)}) {
    store.setObject("Pellumar.memoryMode", stored);
    EXPECT_EQ(MemoryModePreferences::load(store), MemoryMode::balanced) << stored.toString().toStdString();
    EXPECT_EQ(store.object("Pellumar.memoryMode"), stored) << "nothing is written back";
  }
  EXPECT_EQ(MemoryModes::title(MemoryMode::lowest), "Lowest memory");
  // The 5 minutes in this text are the 300 seconds expected above, so the two change together.
  EXPECT_EQ(MemoryModes::detail(MemoryMode::fastest), "Models stay ready for 5 minutes after you dictate.");
}

}  // namespace
}  // namespace pellumar
