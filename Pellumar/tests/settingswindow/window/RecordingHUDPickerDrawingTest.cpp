// The overlay style picker's two cards as the window draws them: each card is a rounded shape,
// its dark preview included, so nothing of it shows outside its corners.
#include <gtest/gtest.h>

#include <QFile>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

#include "DesignSystem.h"
#include "SettingsPageItems.h"
#include "VornTokens.h"
#include "pellumar/testing/fakes/FakeDisplayAccessibility.h"

// A namespace of its own: the window program is built as one unit.
namespace pellumar::app::hudpickerdrawing {
namespace {

// The page's colour, which neither card uses.
const QColor pageColour(255, 0, 255);

// The picker on a page of its own colour, with the settings it reads.
const char* const scene = R"(
import QtQuick
import Pellumar.Settings

Rectangle {
    width: 640
    height: 300
    color: "#ff00ff"
    RecordingHUDPicker {
        x: 20
        y: 20
        width: 600
        previewHeight: 132
        settings: QtObject {
            property var recordingHUDStyleChoices: [
                { name: "notch", displayName: "Top of screen", detail: "At the top centre of the screen" },
                { name: "floatingPanel", displayName: "Floating panel", detail: "Glass pill, any edge" }
            ]
            property string recordingHUDStyle: "floatingPanel"
            property bool livePreviewEnabled: false
            function chooseRecordingHUDStyle(name) { recordingHUDStyle = name }
        }
    }
}
)";

class RecordingHUDPickerDrawingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static platform::FakeDisplayAccessibility accessibility;
    design::VornTokens::useDisplayAccessibility(&accessibility);
    design::VornTokens::useDataFolders(design::DesignSystem::dataFolders());
  }

  void show() {
    ASSERT_TRUE(scratch.isValid());
    QFile source(scratch.filePath(QStringLiteral("PickerScene.qml")));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly) && source.write(scene) > 0);
    source.close();
    design::DesignSystem::addImportPath(*view.engine());
    view.setSource(QUrl::fromLocalFile(source.fileName()));
    ASSERT_NE(view.rootObject(), nullptr) << qPrintable(view.errors().isEmpty() ? QString() : view.errors().first().toString());
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  }

  // The pixels of a 2-point square in each corner of `card` that are not the page's colour.
  static int paintedCornerPixels(const QImage& picture, const QQuickItem& card) {
    const qreal scale = picture.width() / 640.0;
    const QRectF bounds(card.mapToScene(QPointF(0, 0)), QSizeF(card.width(), card.height()));
    int painted = 0;
    for (const QPointF corner : {bounds.topLeft(), bounds.topRight() - QPointF(2, 0),
                                 bounds.bottomLeft() - QPointF(0, 2), bounds.bottomRight() - QPointF(2, 2)}) {
      const QRect pixels = QRectF(corner * scale, QSizeF(2, 2) * scale).toAlignedRect() & picture.rect();
      for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
          if (picture.pixelColor(x, y).rgb() != pageColour.rgb()) ++painted;
        }
      }
    }
    return painted;
  }

  QTemporaryDir scratch;
  QQuickView view;
};

TEST_F(RecordingHUDPickerDrawingTest, EachCardKeepsItsRoundedCornersWithItsPreview) {
  ASSERT_NO_FATAL_FAILURE(show());
  for (const char* name : {"hudStyle-notch", "hudStyle-floatingPanel"}) {
    QQuickItem* card = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
      card = testing::findItem(view.rootObject(), QString::fromLatin1(name));
      return card && card->width() > 100 && card->height() > 132;
    }, 30'000)) << name;
    EXPECT_EQ(paintedCornerPixels(view.grabWindow(), *card), 0) << name << " draws outside its rounded corners";
  }
}

}  // namespace
}  // namespace pellumar::app::hudpickerdrawing
