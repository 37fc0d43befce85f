#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>
#include <memory>

#include "DesignSystem.h"
#include "VornDotMatrixView.h"
#include "flow/state/AudioLevelModel.h"
#include "screens/overlay/OverlayNotifications.h"
#include "screens/overlay/OverlayPreferences.h"
#include "screens/settings/BarAnimationCard.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"

Q_IMPORT_QML_PLUGIN(Pellumar_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_OverlayPlugin)

namespace pellumar::app {
namespace {

// A window showing one dot matrix filling it.
class ShownMatrix {
 public:
  explicit ShownMatrix(const QByteArray& properties) {
    design::DesignSystem::addImportPath(*view_.engine());
    view_.setColor(VornDotMatrixView::face());
    view_.setResizeMode(QQuickView::SizeRootObjectToView);
    QQmlComponent component(view_.engine());
    component.setData("import QtQuick\nimport Pellumar.Overlay\nVornDotMatrixView { width: 268; height: 44; " +
                          properties + " }",
                      QUrl());
    root_.reset(component.create());
    EXPECT_TRUE(root_) << component.errorString().toStdString();
    matrix_ = qobject_cast<VornDotMatrixView*>(root_.get());
    if (matrix_) view_.setContent(QUrl(), nullptr, matrix_);
    view_.resize(268, 44);
  }

  VornDotMatrixView* matrix() const { return matrix_; }
  QQuickView& view() { return view_; }

  void show() {
    view_.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&view_));
  }

 private:
  QQuickView view_;
  std::unique_ptr<QObject> root_;
  VornDotMatrixView* matrix_ = nullptr;
};

// Runs the event loop until the matrix has painted `wanted` frames in all, `meanwhile` at each
// turn; false if it never does. A frame that should come is waited for, however loaded the machine
// is: only how many come in a while is counted over a set time.
bool paintedAtLeast(VornDotMatrixView& matrix, int wanted, const std::function<void()>& meanwhile = {}) {
  return QTest::qWaitFor(
      [&] {
        if (meanwhile) meanwhile();
        return matrix.framesPainted() >= wanted;
      },
      30'000);
}

// The frames painted while the event loop runs for `milliseconds`: at most so many.
int framesDuring(VornDotMatrixView& matrix, int milliseconds, const std::function<void()>& meanwhile = {}) {
  const int before = matrix.framesPainted();
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < milliseconds) {
    if (meanwhile) meanwhile();
    QTest::qWait(5);
  }
  return matrix.framesPainted() - before;
}

TEST(VornDotMatrixView, ItsPropertiesStartAsTheOverlayUsesThem) {
  ShownMatrix shown("");
  auto* matrix = shown.matrix();
  ASSERT_TRUE(matrix);
  EXPECT_EQ(matrix->mode(), "voice");
  EXPECT_EQ(matrix->style(), "");
  EXPECT_DOUBLE_EQ(matrix->pitch(), 3.2);
  EXPECT_DOUBLE_EQ(matrix->dotSize(), 2.2);
  EXPECT_EQ(matrix->columns(), 0);
  EXPECT_EQ(matrix->rows(), 0);
  EXPECT_LT(matrix->reveal(), 0);
  EXPECT_LT(matrix->cornerRadius(), 0);
  EXPECT_TRUE(matrix->onScreen());
  EXPECT_FALSE(matrix->systemReduceMotion());
  EXPECT_EQ(VornDotMatrixView::face(), QColor::fromRgbF(0.085f, 0.085f, 0.085f));
  matrix->setMode("failed");
  EXPECT_EQ(matrix->mode(), "failed");
  matrix->setMode("Failed");
  EXPECT_EQ(matrix->mode(), "voice");
}

TEST(VornDotMatrixView, AFixedGridSizesTheItem) {
  ShownMatrix shown("columns: 7; rows: 5");
  ASSERT_TRUE(shown.matrix());
  EXPECT_NEAR(shown.matrix()->implicitWidth(), 21.4, 1e-9);
  EXPECT_NEAR(shown.matrix()->implicitHeight(), 15, 1e-9);
}

TEST(VornDotMatrixView, AShownMatrixDrawsAtMostSixtyFramesASecond) {
  ShownMatrix shown("mode: \"working\"; active: true");
  ASSERT_TRUE(shown.matrix());
  shown.show();
  ASSERT_TRUE(paintedAtLeast(*shown.matrix(), 3)) << "the working matrix stands still";
  EXPECT_LE(framesDuring(*shown.matrix(), 500), 32);
  EXPECT_GT(shown.matrix()->lastFillCount(), 0);
  EXPECT_LE(shown.matrix()->lastFillCount(), 165);
  // The picture shows lit dots on the face.
  const QImage picture = shown.view().grabWindow();
  int lit = 0;
  for (int x = 0; x < picture.width(); ++x) lit += qGray(picture.pixel(x, picture.height() / 2)) > 120 ? 1 : 0;
  EXPECT_GT(lit, 10);
}

// What the matrix shows is taken anew only when it changes, and a frame that paints the picture
// on screen leaves it there: a new tint on a still picture must still be drawn at once.
TEST(VornDotMatrixView, ANewTintOnAStillPictureIsDrawnAtOnce) {
  ShownMatrix shown("mode: \"working\"; active: true; reduceMotion: true");
  ASSERT_TRUE(shown.matrix());
  shown.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown.matrix()->framesPainted() >= 1; }, 30'000));
  // How much redder than green the picture is: the light tint and the blue glow are not.
  const auto redness = [](const QImage& picture) {
    long sum = 0;
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x) sum += qRed(picture.pixel(x, y)) - qGreen(picture.pixel(x, y));
    }
    return sum;
  };
  const long before = redness(shown.view().grabWindow());
  const int frames = shown.matrix()->framesPainted();
  shown.matrix()->setTint(QColor(255, 0, 0));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown.matrix()->framesPainted() > frames; }, 30'000));
  EXPECT_GT(redness(shown.view().grabWindow()), before + 10'000);
}

TEST(VornDotMatrixView, AHiddenWindowOrAnOffScreenViewDrawsNothing) {
  ShownMatrix shown("mode: \"working\"; active: true");
  ASSERT_TRUE(shown.matrix());
  shown.show();
  ASSERT_TRUE(paintedAtLeast(*shown.matrix(), 1));
  shown.view().hide();
  EXPECT_EQ(framesDuring(*shown.matrix(), 200), 0);
  const int hidden = shown.matrix()->framesPainted();
  shown.show();
  EXPECT_TRUE(paintedAtLeast(*shown.matrix(), hidden + 1)) << "shown again, the matrix never draws";
  shown.matrix()->setOnScreen(false);
  framesDuring(*shown.matrix(), 30);
  EXPECT_LE(framesDuring(*shown.matrix(), 200), 1);
}

// The overlay's plate springs open from no width: a matrix asked to draw while it had none keeps
// drawing once it has one, and not only while its size changes.
TEST(VornDotMatrixView, AMatrixAskedToDrawBeforeItHadASizeDrawsOnceItHasOne) {
  ShownMatrix shown("mode: \"working\"; active: true");
  ASSERT_TRUE(shown.matrix());
  shown.show();
  shown.matrix()->setWidth(0);
  shown.matrix()->setTint(Qt::red);
  shown.matrix()->setWidth(268);
  EXPECT_TRUE(paintedAtLeast(*shown.matrix(), shown.matrix()->framesPainted() + 3))
      << "the matrix stopped drawing once it had its size";
}

TEST(VornDotMatrixView, ReducedMotionDrawsAtMostTwelveStillPicturesASecond) {
  AudioLevelModel levels;
  ShownMatrix shown("reduceMotion: true; active: true");
  ASSERT_TRUE(shown.matrix());
  shown.matrix()->setModel(&levels);
  shown.show();
  ASSERT_TRUE(paintedAtLeast(*shown.matrix(), 1));
  framesDuring(*shown.matrix(), 100);
  // Without a change of the voice the picture stands still.
  EXPECT_LE(framesDuring(*shown.matrix(), 250), 1);
  // A voice changing a hundred times a second redraws it, at most twelve times a second.
  int report = 0;
  const auto speak = [&] { levels.report(0.2 + 0.1 * (report++ % 5), std::vector<double>(17, 0.3)); };
  const int frames = framesDuring(*shown.matrix(), 500, speak);
  EXPECT_LE(frames, 7);
  EXPECT_TRUE(frames >= 1 || paintedAtLeast(*shown.matrix(), shown.matrix()->framesPainted() + 1, speak))
      << "a changing voice is never drawn";
  EXPECT_TRUE(shown.matrix()->schedule().still);
}

TEST(VornDotMatrixView, AViewThatFollowsItsVoiceDrawsOnlyWhenTheVoiceChanges) {
  AudioLevelModel levels;
  ShownMatrix shown("active: true; followsVoice: true");
  ASSERT_TRUE(shown.matrix());
  shown.matrix()->setModel(&levels);
  shown.show();
  ASSERT_TRUE(paintedAtLeast(*shown.matrix(), 1));
  framesDuring(*shown.matrix(), 100);
  // Active, but with a silent voice there is nothing new to draw.
  EXPECT_LE(framesDuring(*shown.matrix(), 300), 1);
  // A voice speaking every 50 ms draws about one frame per report, not one per window frame.
  QElapsedTimer clock;
  clock.start();
  int reports = 0;
  const auto speak = [&] {
    if (clock.elapsed() < 50 * reports) return;
    levels.report(0.2 + 0.1 * (reports++ % 5), std::vector<double>(17, 0.3));
  };
  const int frames = framesDuring(*shown.matrix(), 600, speak);
  EXPECT_LE(frames, reports + 1);
  EXPECT_TRUE(frames >= 1 || paintedAtLeast(*shown.matrix(), shown.matrix()->framesPainted() + 1, speak))
      << "a speaking voice is never drawn";
  // Hidden and shown again, the view draws its picture once more.
  shown.view().hide();
  const int hidden = shown.matrix()->framesPainted();
  shown.show();
  EXPECT_TRUE(paintedAtLeast(*shown.matrix(), hidden + 1));
}

TEST(VornDotMatrixView, AQuietInactiveVoiceDrawsEveryFiftiethOfASecondAtMost) {
  ShownMatrix shown("");
  ASSERT_TRUE(shown.matrix());
  shown.show();
  ASSERT_TRUE(paintedAtLeast(*shown.matrix(), 1));
  EXPECT_LE(framesDuring(*shown.matrix(), 500), 11);
  EXPECT_DOUBLE_EQ(shown.matrix()->schedule().interval, 0.05);
}

// The loops palette is warm (more red than blue); the strands dots take the cool white tint.
long warmthOf(const QImage& picture) {
  long sum = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) sum += qRed(picture.pixel(x, y)) - qBlue(picture.pixel(x, y));
  }
  return sum;
}

TEST(VornDotMatrixView, TheStoredStyleIsReadWhenNoneIsFixed) {
  auto store = std::make_shared<InMemorySettingsStore>();
  store->setString(OverlayPreferences::dotStyleKey, QStringLiteral("loops"));
  VornDotMatrixView::useSettingsStore(store, nullptr);
  ShownMatrix stored("active: true");
  ShownMatrix fixed("active: true; style: \"strands\"");
  ASSERT_TRUE(stored.matrix() && fixed.matrix());
  stored.show();
  fixed.show();
  ASSERT_TRUE(paintedAtLeast(*stored.matrix(), 1));
  ASSERT_TRUE(paintedAtLeast(*fixed.matrix(), 1));
  EXPECT_GT(warmthOf(stored.view().grabWindow()), 0);
  EXPECT_LE(warmthOf(fixed.view().grabWindow()), 0);
  // Without the store the default strands come back.
  VornDotMatrixView::useSettingsStore(nullptr, nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return warmthOf(stored.view().grabWindow()) <= 0; }, 30'000))
      << "the stored style stays once the store is gone";
}

TEST(VornDotMatrixView, AStyleChosenInSettingsIsDrawnWhileTheMatrixShows) {
  auto store = std::make_shared<InMemorySettingsStore>();
  OverlayNotifications notifications;
  VornDotMatrixView::useSettingsStore(store, &notifications);
  BarAnimationCard card(store, notifications);
  card.choose(QStringLiteral("strands"));
  // A still voice: the matrix draws again only when something it shows changes.
  ShownMatrix shown("active: false; reduceMotion: true");
  ASSERT_TRUE(shown.matrix());
  shown.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown.matrix()->framesPainted() >= 1; }, 30'000));
  EXPECT_LE(warmthOf(shown.view().grabWindow()), 0);
  int frames = shown.matrix()->framesPainted();
  card.choose(QStringLiteral("loops"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown.matrix()->framesPainted() > frames; }, 30'000))
      << "the new choice is drawn at once";
  EXPECT_GT(warmthOf(shown.view().grabWindow()), 0);
  // Stored by another part of Settings and announced, the style is drawn too.
  frames = shown.matrix()->framesPainted();
  store->setString(OverlayPreferences::dotStyleKey, QStringLiteral("strands"));
  notifications.postDidChange();
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown.matrix()->framesPainted() > frames; }, 30'000));
  EXPECT_LE(warmthOf(shown.view().grabWindow()), 0);
  VornDotMatrixView::useSettingsStore(nullptr, nullptr);
}

}  // namespace
}  // namespace pellumar::app
