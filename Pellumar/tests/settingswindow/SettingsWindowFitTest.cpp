/*
 * Checks the arithmetic that sizes and places the settings window, as plain calls on rectangles
 * with no window open. minimumContentSize gives the least content size for a screen; fittedFrame
 * takes a request and gives the corrected frame, or nullopt when the window is to be left alone.
 */
#include <gtest/gtest.h>

#include "screens/settingswindow/SettingsWindowFit.h"

namespace pellumar::app::SettingsWindowFit {
namespace {

// Left, top, right, bottom: 8 of width and 34 of height in all.
const QMargins decorations(4, 30, 4, 4);

// The least is 900 by 640, or 360 high in the first run, cut to what the screen leaves after 24
// and the decorations, and never under 1: a width of 20 - 24 - 8 is -12 and becomes 1.
TEST(SettingsWindowFit, TheMinimumSizeFitsTheScreenAndTheFirstRunFlow) {
  struct Case {
    const char* what;
    QRect screen;
    QMargins margins;
    bool onboarding;
    QSize minimum;
  };
  const std::vector<Case> cases{
      {"a large screen", QRect(0, 0, 1920, 1080), {}, false, QSize(900, 640)},
      {"a large screen, first run", QRect(0, 0, 1920, 1080), {}, true, QSize(900, 360)},
      // 800 - 24 - 8 wide, 600 - 24 - 34 high.
      {"a small screen under a frame", QRect(0, 0, 800, 600), decorations, false, QSize(768, 542)},
      {"a small screen, first run", QRect(0, 0, 800, 600), decorations, true, QSize(768, 360)},
      {"a tiny screen", QRect(0, 0, 300, 340), {}, true, QSize(276, 316)},
      {"no room at all", QRect(0, 0, 20, 20), decorations, false, QSize(1, 1)},
  };
  for (const Case& screen : cases) {
    EXPECT_EQ(minimumContentSize(screen.screen, screen.margins, screen.onboarding), screen.minimum) << screen.what;
  }
}

TEST(SettingsWindowFit, FramesAreFittedIntoTheUsableArea) {
  const QRect large(0, 0, 1920, 1080);
  const QRect small(0, 0, 800, 600);
  // A second screen to the right of the first, with a panel of 32 at its top.
  const QRect second(1920, 32, 1280, 992);
  struct Case {
    const char* what;
    FitRequest request;
    // Without a value the case expects no new frame at all, which differs from being given the
    // same frame back.
    std::optional<QRect> frame;
  };
  const std::vector<Case> cases{
      {"the first show is centred at the preferred size",
       {QRect(0, 0, 935, 720), {}, QSize(935, 720), QSize(900, 640), large, true, false},
       QRect(492, 180, 935, 720)},
      {"on a small screen the first show takes the whole usable area",
       {QRect(0, 0, 935, 720), {}, QSize(935, 720), QSize(776, 576), small, true, false},
       QRect(12, 12, 776, 576)},
      {"a window already full screen is left as it is",
       {QRect(0, 0, 1920, 1080), {}, QSize(935, 720), QSize(900, 640), large, false, true},
       std::nullopt},
      {"a window that fits stays where it is",
       {QRect(100, 100, 935, 720), {}, QSize(935, 720), QSize(900, 640), large, false, false},
       std::nullopt},
      {"the first-run height of 360 keeps the top-left corner and the width",
       {QRect(300, 200, 1000, 700), {}, QSize(1000, 700), QSize(900, 360), large, false, false},
       std::nullopt},
      {"a user's wider frame keeps its width, but not a taller one's height",
       {QRect(40, 40, 1200, 900), {}, QSize(935, 720), QSize(900, 640), large, false, false},
       QRect(40, 40, 1200, 720)},
      {"a window moved onto a second, smaller screen is pulled inside it",
       {QRect(2800, 500, 935, 720), {}, QSize(935, 720), QSize(900, 640), second, false, false},
       QRect(2253, 292, 935, 720)},
      {"a window whose top is above the usable area comes down to it",
       {QRect(1900, 0, 935, 720), {}, QSize(935, 720), QSize(900, 640), second, false, false},
       QRect(1932, 44, 935, 720)},
  };
  for (const Case& fit : cases) {
    EXPECT_EQ(fittedFrame(fit.request), fit.frame) << fit.what;
  }
}

TEST(SettingsWindowFit, TheFrameOfTheMinimumSizeIncludesTheDecorations) {
  // A minimum content height of 640 under a 34-high frame needs 674 of frame.
  const FitRequest request{QRect(100, 100, 908, 500), decorations, QSize(908, 500), QSize(900, 640),
                           QRect(0, 0, 1920, 1080), false, false};
  EXPECT_EQ(fittedFrame(request), QRect(100, 100, 908, 674));
}

}  // namespace
}  // namespace pellumar::app::SettingsWindowFit
