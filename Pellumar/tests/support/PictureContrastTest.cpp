#include "support/PictureContrast.h"

#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <memory>

namespace pellumar::app::testing {
namespace {

// A scene drawn in a shown window, and what the contrast check finds in its picture.
class PictureContrastTest : public ::testing::Test {
 protected:
  QStringList lowContrastIn(const QByteArray& body) {
    const QByteArray source = "import QtQuick\nimport QtQuick.Controls.Basic\nimport QtQuick.Templates as T\n"
                              "Rectangle { width: 320; height: 200; color: \"#F0F0F0\"\n" +
                              body + "\n}";
    component_ = std::make_unique<QQmlComponent>(&engine_);
    component_->setData(source, QUrl(QStringLiteral("qrc:/picture-contrast-test.qml")));
    root_.reset(qobject_cast<QQuickItem*>(component_->create()));
    if (!root_) {
      ADD_FAILURE() << component_->errorString().toStdString();
      return {};
    }
    window_.resize(320, 200);
    root_->setParentItem(window_.contentItem());
    window_.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window_));
    // A scene's popup is opened once the scene is in the window, whose popup layer it goes to.
    if (root_->metaObject()->indexOfMethod("start()") >= 0) QMetaObject::invokeMethod(root_.get(), "start");
    EXPECT_TRUE(QTest::qWaitFor([this] { return root_->property("settled").toBool(); }, 20'000));
    return lowContrastTexts(&window_, window_.grabWindow());
  }

  QQmlEngine engine_;
  QQuickWindow window_;
  std::unique_ptr<QQmlComponent> component_;
  std::unique_ptr<QQuickItem> root_;
};

// A white letter on a tile whose gradient gives every row a shade of its own: the glyph's pixels
// are the most frequent single colour of its box, but they are its ink, not its ground.
TEST_F(PictureContrastTest, ALettersOwnFillIsNotItsGround) {
  const QStringList found = lowContrastIn(R"(
    property bool settled: true
    Rectangle {
        x: 20; y: 20; width: 40; height: 40
        gradient: Gradient {
            GradientStop { position: 0; color: "#5B3FC4" }
            GradientStop { position: 1; color: "#3A1F9A" }
        }
        Text { anchors.centerIn: parent; text: "O"; color: "white"; font.pixelSize: 22; font.bold: true }
    }
    Text { x: 100; y: 20; text: "Pale on pale"; color: "#E0E0E0"; font.pixelSize: 14 }
    Rectangle {
        x: 100; y: 60; width: 160; height: 30; color: "white"
        Text { anchors.centerIn: parent; text: "White on white"; color: "white"; font.pixelSize: 14 }
    })");
  ASSERT_EQ(found.size(), 2) << found.join(u'\n').toStdString();
  EXPECT_TRUE(found[0].contains(QStringLiteral("\"Pale on pale\""))) << found[0].toStdString();
  EXPECT_TRUE(found[1].contains(QStringLiteral("\"White on white\""))) << found[1].toStdString();
}

// Behind a modal popup's dimming the page's texts are meant to recede and are left out; the
// popup's own texts are checked on its own ground.
TEST_F(PictureContrastTest, TextsUnderAModalsDimmingAreLeftOutAndThePopupsOwnAreChecked) {
  const QStringList found = lowContrastIn(R"(
    property bool settled: alert.opened
    function start() { alert.open() }
    Text { x: 10; y: 10; text: "A page text under the dimming"; color: "#555555"; font.pixelSize: 13 }
    Popup {
        id: alert
        x: 60; y: 60; width: 200; height: 80
        modal: true
        dim: true
        enter: null
        exit: null
        T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.6) }
        background: Rectangle { color: "white" }
        Column {
            Text { text: "Readable in the alert"; color: "#202020"; font.pixelSize: 13 }
            Text { text: "Faint in the alert"; color: "#D8D8D8"; font.pixelSize: 13 }
        }
    })");
  ASSERT_EQ(found.size(), 1) << found.join(u'\n').toStdString();
  EXPECT_TRUE(found[0].contains(QStringLiteral("\"Faint in the alert\""))) << found[0].toStdString();
}

// Without a dimming a popup's page texts are checked as any other, but for the one it covers.
TEST_F(PictureContrastTest, APopupThatDoesNotDimLeavesThePageCheckedButForWhatItCovers) {
  const QStringList found = lowContrastIn(R"(
    property bool settled: menu.opened
    function start() { menu.open() }
    Text { x: 10; y: 10; text: "A faint page text"; color: "#DDDDDD"; font.pixelSize: 13 }
    Text { x: 90; y: 90; text: "Under the menu"; color: "white"; font.pixelSize: 13 }
    Popup {
        id: menu
        x: 60; y: 60; width: 200; height: 80
        modal: false
        dim: false
        enter: null
        exit: null
        background: Rectangle { color: "white" }
        Text { text: "Readable in the menu"; color: "#202020"; font.pixelSize: 13 }
    })");
  ASSERT_EQ(found.size(), 1) << found.join(u'\n').toStdString();
  EXPECT_TRUE(found[0].contains(QStringLiteral("\"A faint page text\""))) << found[0].toStdString();
}

}  // namespace
}  // namespace pellumar::app::testing
