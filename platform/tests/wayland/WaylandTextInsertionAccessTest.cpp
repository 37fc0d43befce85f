#include <gtest/gtest.h>

#include "pellumar/platform/insertion/TextInsertionAccess.h"
#include "pellumar/testing/RequireSway.h"

namespace pellumar::platform {
namespace {

// sway offers its virtual keyboard: text can be typed into other windows with nothing to ask,
// so Allow asks the desktop nothing (and the first run needs no X11 to go on).
TEST(WaylandTextInsertionAccess, SwaysVirtualKeyboardTypesWithNothingToAsk) {
  PELLUMAR_REQUIRE_SWAY();
  auto access = makeWaylandTextInsertionAccess();
  EXPECT_EQ(access->route(), TextInsertionAccess::Route::virtualKeyboard);
  EXPECT_TRUE(access->canInsert());
  EXPECT_FALSE(access->request());
  EXPECT_TRUE(access->canInsert());
}

}  // namespace
}  // namespace pellumar::platform
