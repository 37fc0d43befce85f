// The tray panel as the running application shows it: built from its QML module on every show,
// placed inside the screen, closed by Escape and by losing activation, and taking recordings
// dropped on it.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include "DesignSystem.h"
#include "VornTokens.h"
#include "pellumar/testing/fakes/FakeDisplayAccessibility.h"
#include "traypanel/window/TrayPanelFixture.h"

Q_IMPORT_QML_PLUGIN(Pellumar_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_TrayPanelPlugin)

namespace pellumar::app {
namespace {

class TrayPanelWindowTest : public ::testing::Test {
 protected:
  testing::TrayPanelFixture panel;
  MenuBarPanelController& controller = *panel.controller;
  QRect available() const { return QGuiApplication::primaryScreen()->availableGeometry(); }
};

TEST_F(TrayPanelWindowTest, AClickOpensThePanelAtThePointerInsideTheScreenAndASecondClickClosesIt) {
  const QRect screen = available();
  controller.toggle(QRect(), QPoint(screen.right() - 2, screen.top() + 2));
  ASSERT_TRUE(controller.isVisible());
  QQuickView* view = controller.window();
  ASSERT_TRUE(view->rootObject());
  EXPECT_EQ(view->size(), QSize(352, 474));
  EXPECT_TRUE(screen.contains(view->geometry())) << "inside the screen";
  EXPECT_EQ(view->x(), screen.left() + screen.width() - 360);

  controller.toggle(QRect(), QPoint());
  EXPECT_FALSE(controller.isVisible());
  QCoreApplication::processEvents();
  EXPECT_FALSE(view->rootObject()) << "the content goes with the panel";
}

TEST_F(TrayPanelWindowTest, EveryShowBuildsFreshContentWhileTheModelKeepsItsTab) {
  controller.show(QRect(), QPoint(200, 200));
  QObject* first = controller.window()->rootObject();
  ASSERT_TRUE(first);
  panel.model.setTab(MenuBarPanelModel::historyTab);
  controller.close();
  controller.show(QRect(), QPoint(200, 200));
  QObject* second = controller.window()->rootObject();
  ASSERT_TRUE(second);
  EXPECT_NE(first, second);
  EXPECT_EQ(panel.model.tab(), MenuBarPanelModel::historyTab);
}

TEST_F(TrayPanelWindowTest, EscapeClosesThePanel) {
  controller.show(QRect(), QPoint(200, 200));
  QQuickView* view = controller.window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
  view->requestActivate();
  QTest::keyClick(view, Qt::Key_Escape);
  EXPECT_FALSE(controller.isVisible());
  QCoreApplication::processEvents();
  EXPECT_FALSE(view->rootObject());
}

TEST_F(TrayPanelWindowTest, ShowingListsTheStoredDictations) {
  ASSERT_TRUE(panel.storeDictation(QStringLiteral("hello from the panel"), QDateTime::currentDateTime().addSecs(-60),
                                   QStringLiteral("Mail")));
  controller.show(QRect(), QPoint(200, 200));
  ASSERT_EQ(panel.model.records().size(), 1u);
  EXPECT_EQ(panel.model.records().front().finalTranscript, QStringLiteral("hello from the panel"));
}

TEST_F(TrayPanelWindowTest, TheSettingsButtonClosesThePanelBeforeTheWindowOpens) {
  controller.show(QRect(), QPoint(200, 200));
  bool closedFirst = false;
  panel.controller.reset();
  MenuBarPanelController::Actions actions;
  MenuBarPanelController* self = nullptr;
  actions.openSettings = [&] { closedFirst = self && !self->isVisible(); };
  MenuBarPanelController other(panel.model, panel.state, std::move(actions));
  self = &other;
  other.show(QRect(), QPoint(200, 200));
  QMetaObject::invokeMethod(&other, "openSettings");
  EXPECT_TRUE(closedFirst);
}

TEST_F(TrayPanelWindowTest, ADropOfRecordingsGoesToFileTranscriptionAndClosesThePanel) {
  QTemporaryDir dir;
  QFile wav(dir.filePath(QStringLiteral("memo.wav")));
  ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
  QFile pdf(dir.filePath(QStringLiteral("memo.pdf")));
  ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
  const QUrl wavUrl = QUrl::fromLocalFile(wav.fileName());
  const QUrl pdfUrl = QUrl::fromLocalFile(pdf.fileName());

  controller.show(QRect(), QPoint(200, 200));
  EXPECT_FALSE(controller.acceptsRecordings({pdfUrl}));
  EXPECT_FALSE(controller.dropRecordings({pdfUrl}));
  EXPECT_TRUE(controller.isVisible()) << "a refused drop leaves the panel open";
  EXPECT_TRUE(controller.dropRecordings({wavUrl, pdfUrl}));
  EXPECT_EQ(panel.transcribed, QList<QUrl>{wavUrl});
  EXPECT_FALSE(controller.isVisible());
}

}  // namespace
}  // namespace pellumar::app

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QGuiApplication::setQuitOnLastWindowClosed(false);
  static pellumar::platform::FakeDisplayAccessibility accessibility;
  pellumar::design::VornTokens::useDisplayAccessibility(&accessibility);
  pellumar::design::VornTokens::useDataFolders(pellumar::design::DesignSystem::dataFolders());
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
