#include <gtest/gtest.h>

#include <QImage>
#include <QQuickView>
#include <QRegion>

#include "insertion/desktop/support/DesktopWindows.h"
#include "pellumar/testing/WaitFor.h"
#include "screens/traypanel/TrayPanelPlacement.h"
#include "traypanel/window/TrayPanelFixture.h"

// Last: Xlib's macros must not meet Qt's headers.
#include "overlay/desktop/WindowShapeOnTheServer.h"

namespace pellumar::app::testing {
namespace {

using pellumar::testing::waitUntil;

// Under a window manager that composites nothing, the panel's transparent corners would be drawn
// black: its window is cut to the card. Every pixel the card draws is inside the cut, the window's
// own corner pixels are not, and the cut spans the whole card, at the screen's scale. A panel shown
// again is cut again.
TEST(TrayPanelShapeDesktop, WithoutACompositorThePanelsWindowIsCutToItsCard) {
  REQUIRE_WINDOW_MANAGER();
  Server server;
  ASSERT_TRUE(server.display);
  TrayPanelFixture panel;
  for (int showing = 1; showing <= 2; ++showing) {
    SCOPED_TRACE(showing);
    panel.controller->show(QRect(), QPoint(400, 300));
    QQuickView* window = panel.controller->window();
    ASSERT_TRUE(window);
    ASSERT_TRUE(waitUntil([&] { return window->isExposed(); }, 30'000));
    std::optional<QRegion> cut;
    ASSERT_TRUE(waitUntil([&] { return bool(cut = server.shapeOf(window->winId())); }, 30'000)) << "the window is uncut";

    const double scale = window->devicePixelRatio();
    const QRect card(QPoint(0, 0), TrayPanelPlacement::panelSize * scale);
    // The cut takes in the pixels next to the card's edge too; the server keeps it to the window.
    EXPECT_EQ(cut->boundingRect() & card, card);
    for (const QPoint corner : {card.topLeft(), card.topRight(), card.bottomLeft(), card.bottomRight()}) {
      EXPECT_FALSE(cut->contains(corner)) << "corner " << corner.x() << "," << corner.y() << " is not cut away";
    }
    EXPECT_TRUE(cut->contains(card.center()));
    // Halfway along each edge the card reaches the window's edge.
    EXPECT_TRUE(cut->contains(QPoint(card.center().x(), 0)));
    EXPECT_TRUE(cut->contains(QPoint(0, card.center().y())));

    const QImage drawn = window->grabWindow().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(drawn.size(), card.size());
    int outside = 0;
    for (int y = 0; y < drawn.height(); ++y) {
      for (int x = 0; x < drawn.width(); ++x) {
        if (qAlpha(drawn.pixel(x, y)) != 0 && !cut->contains(QPoint(x, y))) ++outside;
      }
    }
    EXPECT_EQ(outside, 0) << "pixels the card draws are cut away";
    panel.controller->close();
    ASSERT_TRUE(waitUntil([&] { return !panel.controller->isVisible(); }, 30'000));
  }
}

}  // namespace
}  // namespace pellumar::app::testing
