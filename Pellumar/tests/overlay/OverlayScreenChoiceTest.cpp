/*
 * Checks, on a fixed pair of screens, which screen index the overlay is given from focus, pointer
 * and main screen, and which index a window is given from its overlap, with nullopt where no
 * screen qualifies.
 */
#include <gtest/gtest.h>

#include "screens/overlay/OverlayScreenChoice.h"

namespace pellumar::app {
namespace {

// The primary screen and one to its right whose bottom edges line up.
const OverlayRect screens[] = {{0, 0, 1512, 982}, {1512, 0, 1920, 1080}};

TEST(OverlayScreenChoice, TakesTheFocusedScreenThenThePointerThenTheMainThenTheFirst) {
  struct Case {
    const char* name;
    OverlayScreenChoice::Inputs inputs;
    std::optional<std::size_t> chosen;
  };
  // Inputs are the screens, focused index, pointer x and y, and main index. Index 5 is past the
  // two screens, so the pointer at x 1600 decides and gives 1, not the main screen's 0.
  const Case cases[] = {
      {"focused window's screen", {screens, 1, 10, 10, 0}, 1},
      {"a focused screen that is gone", {screens, 5, 1600, 10, 0}, 1},
      {"pointer on the second screen", {screens, std::nullopt, 1600, 10, 0}, 1},
      {"pointer on the shared edge belongs to the right screen", {screens, std::nullopt, 1512, 10, 0}, 1},
      {"pointer off every screen", {screens, std::nullopt, -5, 2000, 1}, 1},
      {"no main screen", {screens, std::nullopt, -5, 2000, std::nullopt}, 0},
      {"no screens", {{}, 0, 0, 0, 0}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OverlayScreenChoice::choose(c.inputs), c.chosen);
  }
}

TEST(OverlayScreenChoice, AWindowBelongsToTheScreenItCoversMostWithTiesToTheEarlierScreen) {
  struct Case {
    const char* name;
    OverlayRect window;
    std::optional<std::size_t> screen;
  };
  // The window from x 1400 to 1800 has 112 of its width on the first screen and 288 on the second;
  // from 1412 to 1612 it has 100 on each, so the lower index wins.
  const Case cases[] = {
      {"mostly on the second", {1400, 100, 400, 300}, 1},
      {"mostly on the first", {1300, 100, 400, 300}, 0},
      {"the same area on both", {1412, 100, 200, 300}, 0},
      {"above both screens", {100, 1100, 400, 300}, std::nullopt},
      {"touching the first screen's top edge only", {1000, 982, 300, 100}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OverlayScreenChoice::bestMatching(screens, c.window), c.screen);
  }
}

}  // namespace
}  // namespace pellumar::app
