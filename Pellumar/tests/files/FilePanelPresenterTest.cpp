/*
 * Checks where FilePanelPresenter puts a file dialog and how it hands back the result. Over a
 * visible, active settings window the panel is a window-modal child; with a hidden or absent one
 * it stands alone on top. The result arrives through a callback or a QFuture. The file has its own
 * main because widgets need a QApplication.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QWidget>
#include <QWindow>

#include "screens/files/FilePanelPresenter.h"
#include "pellumar/testing/WaitFor.h"

namespace pellumar {
namespace {

class FilePanelPresenterTest : public ::testing::Test {
 protected:
  FilePanelPresenterTest() {
    // Keeps the panel a Qt widget, whose window handle, flags and modality the tests can read.
    panel_.setOption(QFileDialog::DontUseNativeDialog);
    settings_.resize(320, 200);
  }

  void showActiveSettings() {
    settings_.show();
    settings_.activateWindow();
    // Activation comes through the event loop, so the window may not be active yet when
    // activateWindow returns.
    ASSERT_TRUE(testing::waitUntil([&] { return settings_.windowHandle()->isActive(); }, 30'000));
  }

  FilePanelPresenter presenter() {
    return FilePanelPresenter([this] { return settings_.windowHandle(); });
  }

  QWidget settings_;
  QFileDialog panel_;
  QList<int> results_;
};

TEST_F(FilePanelPresenterTest, AVisibleActiveSettingsWindowHoldsThePanelAsAModalChild) {
  showActiveSettings();
  presenter().present(panel_, [&](int result) { results_.append(result); });
  EXPECT_TRUE(panel_.isVisible());
  EXPECT_EQ(panel_.windowHandle()->transientParent(), settings_.windowHandle());
  EXPECT_EQ(panel_.windowModality(), Qt::WindowModal);
  EXPECT_FALSE(panel_.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(FilePanelPresenterTest, WithoutAVisibleSettingsWindowThePanelStandsAloneOnTop) {
  // Showing first creates the window handle, so the presenter gets a hidden window here, not a
  // null one.
  settings_.show();
  settings_.hide();
  presenter().present(panel_, [&](int result) { results_.append(result); });
  EXPECT_TRUE(panel_.isVisible());
  EXPECT_EQ(panel_.windowHandle()->transientParent(), nullptr);
  EXPECT_EQ(panel_.windowModality(), Qt::NonModal);
  EXPECT_TRUE(panel_.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(FilePanelPresenterTest, NoSettingsWindowAtAllStandsAloneToo) {
  FilePanelPresenter([] { return static_cast<QWindow*>(nullptr); }).present(panel_, [&](int r) { results_.append(r); });
  EXPECT_EQ(panel_.windowHandle()->transientParent(), nullptr);
  EXPECT_TRUE(panel_.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(FilePanelPresenterTest, CancellingReachesTheCompletionOnce) {
  showActiveSettings();
  presenter().present(panel_, [&](int result) { results_.append(result); });
  panel_.reject();
  // The second rejection must not reach the completion again; queued work runs before the check so
  // that a late call would show.
  panel_.reject();
  ASSERT_TRUE(testing::runWorkQueuedBefore());
  EXPECT_EQ(results_, QList<int>{QDialog::Rejected});
}

TEST_F(FilePanelPresenterTest, TheWaitingFormFinishesWithTheResult) {
  QFuture<int> result = presenter().present(panel_);
  EXPECT_FALSE(result.isFinished());
  // QFileDialog makes done() protected; it is public in QDialog.
  static_cast<QDialog&>(panel_).done(QDialog::Accepted);
  ASSERT_TRUE(result.isFinished());
  EXPECT_EQ(result.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace pellumar

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Must come before the QApplication, which picks its platform plugin when constructed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
