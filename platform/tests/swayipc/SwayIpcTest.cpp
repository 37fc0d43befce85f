#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "wayland/SwayIpc.h"
#include "wayland/SwayLayout.h"

namespace pellumar::platform::wayland {
namespace {

// A tree tells all the watch's readers need: the outputs where sway lays them out, without the
// scratchpad's, which no screen shows, and each window with the title sway's criteria match.
TEST(SwayIpc, ATreeTellsTheOutputsAndTheWindowsTitles) {
  const QByteArray tree =
      R"({"type":"root","nodes":[{"type":"output","name":"__i3","rect":{"x":0,"y":0,"width":1920,"height":800},)"
      R"("nodes":[{"type":"workspace","name":"__i3_scratch","nodes":[]}]},)"
      R"({"type":"output","name":"HEADLESS-1","rect":{"x":0,"y":0,"width":640,"height":400},"nodes":[)"
      R"({"type":"workspace","nodes":[{"type":"con","pid":11,"name":"~ - foot","focused":true,)"
      R"("rect":{"x":0,"y":0,"width":640,"height":400}}]}]},)"
      R"({"type":"output","name":"HEADLESS-2","rect":{"x":640,"y":0,"width":1280,"height":800},"nodes":[)"
      R"({"type":"workspace","nodes":[],"floating_nodes":[{"type":"floating_con","pid":22,"name":"Pellumar overlay",)"
      R"("rect":{"x":1070,"y":8,"width":420,"height":44}}]}]}]})";
  const SwayTree read = swayTreeFrom(QJsonDocument::fromJson(tree).object());
  ASSERT_EQ(read.outputs.size(), 2u);
  EXPECT_EQ(read.outputs[0].name, QStringLiteral("HEADLESS-1"));
  EXPECT_EQ(read.outputs[0].rect, QRect(0, 0, 640, 400));
  EXPECT_EQ(read.outputs[1].name, QStringLiteral("HEADLESS-2"));
  EXPECT_EQ(read.outputs[1].rect, QRect(640, 0, 1280, 800));
  ASSERT_EQ(read.windows.size(), 2u);
  EXPECT_EQ(read.windows[0].title, QStringLiteral("~ - foot"));
  EXPECT_TRUE(read.windows[0].focused);
  EXPECT_EQ(read.windows[1].title, QStringLiteral("Pellumar overlay"));
  EXPECT_EQ(read.windows[1].rect, QRect(1070, 8, 420, 44));
}

// A point of Qt's layout in sway's: scaled by the output's logical size over the screen's about
// the screen's top-left, which Qt keeps where the output has it; the output found by the
// screen's name, or the only one; none to guess from among several.
TEST(SwayLayout, AQtPointLandsWhereSwayLaysOutItsOutput) {
  const std::vector<SwayOutput> two{{QStringLiteral("HEADLESS-1"), QRect(0, 0, 1280, 800)},
                                    {QStringLiteral("HEADLESS-2"), QRect(1280, 0, 1280, 800)}};
  const std::vector<SwayOutput> one{{QStringLiteral("HEADLESS-1"), QRect(0, 0, 1280, 800)}};
  struct Case {
    const char* name;
    QPoint point;
    QtScreenArea screen;
    std::vector<SwayOutput> outputs;
    std::optional<QPoint> expected;
  };
  const Case cases[] = {
      {"scale 1", {430, 8}, {QStringLiteral("HEADLESS-1"), QRect(0, 0, 1280, 800)}, one, QPoint(430, 8)},
      {"QT_SCALE_FACTOR=2", {110, 8}, {QStringLiteral("HEADLESS-1"), QRect(0, 0, 640, 400)}, one, QPoint(220, 16)},
      {"QT_SCALE_FACTOR=1.5", {217, 8}, {QStringLiteral("HEADLESS-1"), QRect(0, 0, 853, 533)}, one, QPoint(326, 12)},
      {"the second output at scale 2", {1390, 8}, {QStringLiteral("HEADLESS-2"), QRect(1280, 0, 640, 400)}, two,
       QPoint(1500, 16)},
      {"the only output, by another name", {110, 8}, {QStringLiteral("eDP-1"), QRect(0, 0, 640, 400)}, one, QPoint(220, 16)},
      {"an unknown name among several", {110, 8}, {QStringLiteral("eDP-1"), QRect(0, 0, 640, 400)}, two, std::nullopt},
      {"no outputs", {110, 8}, {QStringLiteral("HEADLESS-1"), QRect(0, 0, 640, 400)}, {}, std::nullopt},
      {"an empty screen", {110, 8}, {QStringLiteral("HEADLESS-1"), QRect()}, one, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(swayLayoutPosition(c.point, c.screen, c.outputs), c.expected);
  }
}

// A window of sway's layout in Qt's, on the screen of the output that holds its centre: where the
// overlay finds the output the user works on.
TEST(SwayLayout, AWindowOfSwaysLayoutLandsOnItsOutputsScreen) {
  const std::vector<SwayOutput> two{{QStringLiteral("HEADLESS-1"), QRect(0, 0, 1280, 800)},
                                    {QStringLiteral("HEADLESS-2"), QRect(1280, 0, 1280, 800)}};
  const std::vector<QtScreenArea> unscaled{{QStringLiteral("HEADLESS-1"), QRect(0, 0, 1280, 800)},
                                           {QStringLiteral("HEADLESS-2"), QRect(1280, 0, 1280, 800)}};
  const std::vector<QtScreenArea> halved{{QStringLiteral("HEADLESS-1"), QRect(0, 0, 640, 400)},
                                         {QStringLiteral("HEADLESS-2"), QRect(1280, 0, 640, 400)}};
  struct Case {
    const char* name;
    QRect window;
    std::vector<QtScreenArea> screens;
    std::vector<SwayOutput> outputs;
    std::optional<QRect> expected;
  };
  const Case cases[] = {
      {"the first output", QRect(0, 0, 1280, 800), unscaled, two, QRect(0, 0, 1280, 800)},
      {"the second output", QRect(1300, 100, 600, 400), unscaled, two, QRect(1300, 100, 600, 400)},
      {"the second output at QT_SCALE_FACTOR=2", QRect(1300, 100, 600, 400), halved, two, QRect(1290, 50, 300, 200)},
      {"mostly on the second output", QRect(1200, 0, 400, 200), unscaled, two, QRect(1200, 0, 400, 200)},
      {"the only screen, by another name", QRect(100, 100, 200, 200), {{QStringLiteral("eDP-1"), QRect(0, 0, 640, 400)}},
       {{QStringLiteral("HEADLESS-1"), QRect(0, 0, 1280, 800)}}, QRect(50, 50, 100, 100)},
      {"outside every output", QRect(3000, 0, 100, 100), unscaled, two, std::nullopt},
      {"no screen is its output's", QRect(1300, 100, 600, 400), {{QStringLiteral("HEADLESS-1"), QRect(0, 0, 1280, 800)}},
       two, std::nullopt},
      {"no screens", QRect(0, 0, 100, 100), {}, two, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(qtLayoutRect(c.window, c.screens, c.outputs), c.expected);
  }
}

}  // namespace
}  // namespace pellumar::platform::wayland
