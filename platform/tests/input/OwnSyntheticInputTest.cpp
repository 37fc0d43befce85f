#include <gtest/gtest.h>

#include "pellumar/platform/input/OwnSyntheticInput.h"

namespace pellumar::platform {
namespace {

using OwnSyntheticInput::Kind;

// Each tap of the process sees every posted event: each must know it as ours. With one note used
// up for all, the second tap to read a paste's key took it for the user's and ended a dictation.
TEST(OwnSyntheticInput, EveryTapKnowsAPostedEventOnce) {
  const int holdKeyTap = 0, cancelKeysTap = 0;
  OwnSyntheticInput::note(Kind::key, 55, true);
  EXPECT_TRUE(OwnSyntheticInput::take(&cancelKeysTap, Kind::key, 55, true));
  EXPECT_TRUE(OwnSyntheticInput::take(&holdKeyTap, Kind::key, 55, true));
  // The same press coming by again is not ours a second time.
  EXPECT_FALSE(OwnSyntheticInput::take(&holdKeyTap, Kind::key, 55, true));
  // Nor is its release, a button of the same number, or another key.
  EXPECT_FALSE(OwnSyntheticInput::take(&holdKeyTap, Kind::key, 55, false));
  EXPECT_FALSE(OwnSyntheticInput::take(&holdKeyTap, Kind::button, 55, true));
  EXPECT_FALSE(OwnSyntheticInput::take(&holdKeyTap, Kind::key, 56, true));
}

// Two presses of one key posted in a row are two events for each tap.
TEST(OwnSyntheticInput, TwoNotesOfOneKeyAreTwoEventsForEachTap) {
  const int first = 0, second = 0;
  OwnSyntheticInput::note(Kind::key, 38, true);
  OwnSyntheticInput::note(Kind::key, 38, true);
  for (const int* tap : {&first, &second}) {
    EXPECT_TRUE(OwnSyntheticInput::take(tap, Kind::key, 38, true));
    EXPECT_TRUE(OwnSyntheticInput::take(tap, Kind::key, 38, true));
    EXPECT_FALSE(OwnSyntheticInput::take(tap, Kind::key, 38, true));
  }
}

}  // namespace
}  // namespace pellumar::platform
