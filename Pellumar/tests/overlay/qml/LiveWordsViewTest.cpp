#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "DesignSystem.h"
#include "pellumar/testing/WaitFor.h"
#include "support/SteppedAnimationClock.h"

Q_IMPORT_QML_PLUGIN(Pellumar_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_OverlayPlugin)

namespace pellumar::app {
namespace {

// The strip of live words, 200 pt wide, in a window.
class ShownStrip {
 public:
  ShownStrip() {
    design::DesignSystem::addImportPath(*view_.engine());
    QQmlComponent component(view_.engine());
    component.setData("import QtQuick\nimport Pellumar.Overlay\nLiveWordsView { width: 200; height: 16 }", QUrl());
    root_.reset(qobject_cast<QQuickItem*>(component.create()));
    EXPECT_TRUE(root_) << component.errorString().toStdString();
    view_.setContent(QUrl(), nullptr, root_.get());
    view_.resize(200, 16);
    // The strip stands on the overlay's black surface, in the light words of the dark appearance.
    view_.setColor(Qt::black);
    QObject::connect(&view_, &QQuickWindow::frameSwapped, &view_, [this] { ++frames_; }, Qt::DirectConnection);
    view_.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&view_));
  }

  // Sets the transcript and lets every transition settle: half a second of the strip's own
  // animation time, however loaded the machine is.
  void show(const QString& transcript) {
    root_->setProperty("transcript", transcript);
    clock_.letPass(500);
  }
  void set(const QString& transcript) { root_->setProperty("transcript", transcript); }
  void letPass(int ms) { clock_.letPass(ms); }
  // "there" added to a strip showing "meet me", `ms` into its arrival; null when it is not there.
  QQuickItem* thereArriving(int ms) {
    show(QStringLiteral("meet me"));
    set(QStringLiteral("meet me there"));
    letPass(ms);
    return word(QStringLiteral("there"));
  }
  // One step of the animation timer, without the frame a display would draw after it: what the
  // step changed is in place, the window not drawn yet.
  void stepWithoutDrawing() {
    // An animation asked to start registers with the timer in two posted steps.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    clock_.advance();
  }
  // The frames the window presented so far.
  int frames() const { return frames_; }
  // The word shown with `text`, or none.
  QQuickItem* word(const QString& text) const {
    QQuickItem* list = row();
    if (!list) return nullptr;
    for (QQuickItem* item : list->property("contentItem").value<QQuickItem*>()->childItems()) {
      if (item->property("text").toString() == text) return item;
    }
    return nullptr;
  }
  // The pixels of the strip as drawn now, in the strip's own points, that differ from the
  // window's background: the ink of the words.
  int inkWithin(const QRectF& area) {
    const QImage picture = view_.grabWindow();
    const qreal scale = picture.devicePixelRatio();
    const QRect pixels = QRectF(area.topLeft() * scale, area.size() * scale).toAlignedRect() & picture.rect();
    const QColor background = view_.color();
    int ink = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
      for (int x = pixels.left(); x <= pixels.right(); ++x) {
        const QColor pixel = picture.pixelColor(x, y);
        if (std::abs(pixel.red() - background.red()) + std::abs(pixel.green() - background.green()) +
                std::abs(pixel.blue() - background.blue()) > 60)
          ++ink;
      }
    }
    return ink;
  }
  QRectF bounds() const { return QRectF(0, 0, root_->width(), root_->height()); }
  QQuickItem* placeholder() const {
    for (QQuickItem* child : root_->childItems()) {
      if (child->property("text").toString() == QStringLiteral("Listening…")) return child;
    }
    return nullptr;
  }
  QQuickItem* row() const { return root_->findChild<QQuickItem*>(QStringLiteral("liveWordRow")); }
  QString accessibleName() const { return root_->property("accessibleLabel").toString(); }

 private:
  // The strip's animations move only by the time the test lets pass.
  testing::SteppedAnimationClock clock_;
  int frames_ = 0;
  QQuickView view_;
  std::unique_ptr<QQuickItem> root_;
};

TEST(LiveWordsView, ListeningShowsUntilTheFirstWordArrives) {
  struct Case {
    QString transcript;
    bool listening;
    QString label;
    int words;
  };
  const Case cases[] = {
      {"", true, "Listening", 0},
      // Only spaces is not empty: no words, and the label is the transcript itself.
      {"   ", false, "   ", 0},
      {"meet me there", false, "meet me there", 3},
      {"one two three four five six seven", false, "one two three four five six seven", 5},
  };
  ShownStrip strip;
  for (const Case& c : cases) {
    SCOPED_TRACE(qPrintable(c.transcript));
    strip.show(c.transcript);
    ASSERT_TRUE(strip.placeholder());
    EXPECT_EQ(strip.placeholder()->isVisible(), c.listening);
    EXPECT_EQ(strip.accessibleName(), c.label);
    ASSERT_TRUE(strip.row());
    EXPECT_EQ(strip.row()->property("count").toInt(), c.words);
  }
}

TEST(LiveWordsView, TheNewestWordStaysInViewWhenTheWordsAreWiderThanTheStrip) {
  ShownStrip strip;
  strip.show(QStringLiteral("meet me there"));
  QQuickItem* row = strip.row();
  ASSERT_TRUE(row);
  // Words that fit start at the leading edge.
  EXPECT_DOUBLE_EQ(row->property("contentX").toDouble(), row->property("originX").toDouble());
  strip.show(QStringLiteral("internationalization requirements notwithstanding extraordinarily comprehensive"));
  const double contentX = row->property("contentX").toDouble() - row->property("originX").toDouble();
  const double contentWidth = row->property("contentWidth").toDouble();
  EXPECT_GT(contentX, 0) << "the oldest words are cut at the leading edge";
  EXPECT_DOUBLE_EQ(contentX + row->width(), contentWidth) << "the newest word ends at the trailing edge";
}

TEST(LiveWordsView, AWordArrivingAfterOthersLeftStandsWhereAFreshWordWould) {
  ShownStrip strip;
  strip.show(QStringLiteral("one two three four five"));
  // A new first word: all five leave, and once they have gone a second word arrives in an item
  // one of them left behind.
  strip.show(QStringLiteral("alpha"));
  strip.show(QStringLiteral("alpha beta"));
  for (const QString& text : {QStringLiteral("alpha"), QStringLiteral("beta")}) {
    SCOPED_TRACE(qPrintable(text));
    QQuickItem* word = strip.word(text);
    ASSERT_TRUE(word);
    EXPECT_DOUBLE_EQ(word->opacity(), 1);
    EXPECT_DOUBLE_EQ(word->scale(), 1);
    EXPECT_DOUBLE_EQ(word->property("slide").toDouble(), 0);
    EXPECT_DOUBLE_EQ(word->property("blur").toDouble(), 0);
    EXPECT_EQ(word->transformOrigin(), QQuickItem::Bottom);
  }
  EXPECT_EQ(strip.row()->property("count").toInt(), 2);
}

// A new word is taken on the next step of the animation timer, where the frame of every other
// motion draws it, and laid out in that step: a word set between two steps asks for no frame of
// its own, and the window's drawing after the step finds the word made and moving already (made
// in the drawing's polish, it asked for one more frame just after).
TEST(LiveWordsView, ANewWordWaitsForTheNextAnimationStepAndIsLaidOutThere) {
  ShownStrip strip;
  strip.show(QStringLiteral("meet me"));
  const int frames = strip.frames();
  strip.set(QStringLiteral("meet me there"));
  ASSERT_TRUE(pellumar::testing::runWorkQueuedBefore());
  EXPECT_FALSE(strip.word(QStringLiteral("there"))) << "the word came before the step";
  EXPECT_EQ(strip.row()->property("count").toInt(), 2);
  // The window's own request for a frame comes within a few milliseconds when something changed.
  pellumar::testing::spinFor(100);
  EXPECT_EQ(strip.frames(), frames) << "the new word asked for a frame of its own";

  strip.stepWithoutDrawing();
  EXPECT_EQ(strip.frames(), frames);
  EXPECT_EQ(strip.row()->property("count").toInt(), 3);
  QQuickItem* arriving = strip.word(QStringLiteral("there"));
  ASSERT_TRUE(arriving) << "the step did not lay the new word out";
  EXPECT_LT(arriving->opacity(), 0.5) << "the word does not arrive from transparent";
  EXPECT_LT(arriving->scale(), 0.95) << "the word does not grow into place";
  strip.letPass(500);
  EXPECT_DOUBLE_EQ(arriving->opacity(), 1);
  EXPECT_DOUBLE_EQ(arriving->scale(), 1);
}

// A strip made with words already spoken shows them at once, without their arrival.
TEST(LiveWordsView, AStripMadeWithWordsShowsThemAtOnce) {
  QQuickView view;
  design::DesignSystem::addImportPath(*view.engine());
  QQmlComponent component(view.engine());
  component.setData("import QtQuick\nimport Pellumar.Overlay\n"
                    "LiveWordsView { width: 200; height: 16; transcript: \"meet me there\" }",
                    QUrl());
  std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(component.create()));
  ASSERT_TRUE(root) << component.errorString().toStdString();
  auto* row = root->findChild<QQuickItem*>(QStringLiteral("liveWordRow"));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->property("count").toInt(), 3);
}

// The tests draw with Qt Quick's software renderer, which has no shader effects: the words must be
// drawn there without the blur and the fade, never left out for want of them.
TEST(LiveWordsView, WordsThatOverflowTheStripAreDrawnByARendererWithoutShaders) {
  ShownStrip strip;
  strip.show(QStringLiteral("internationalization requirements notwithstanding extraordinarily comprehensive"));
  ASSERT_TRUE(strip.row());
  ASSERT_GT(strip.row()->property("contentWidth").toDouble(), strip.row()->width()) << "the words fit";
  // Words of 12 px across a strip of 200 pt leave hundreds of pixels of ink.
  EXPECT_GT(strip.inkWithin(strip.bounds()), 200);
}

// The arrival grows the word from 0.86 of its size; it is drawn at whole fiftieths of it, so the
// font's cache keeps the few scales it passes through.
TEST(LiveWordsView, AnArrivingWordGrowsToItsSizeThroughWholeFiftieths) {
  ShownStrip strip;
  QQuickItem* arriving = strip.thereArriving(16);
  ASSERT_TRUE(arriving);
  std::vector<double> scales{arriving->scale()};
  for (int step = 0; step < 20; ++step) {
    strip.letPass(16);
    scales.push_back(arriving->scale());
  }
  strip.letPass(500);
  scales.push_back(arriving->scale());
  for (std::size_t i = 0; i < scales.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(scales[i], 0.86 - 1e-9);
    EXPECT_LE(scales[i], 1 + 1e-9);
    EXPECT_NEAR(scales[i] * 50, std::round(scales[i] * 50), 1e-6) << scales[i];
    if (i > 0) {
      EXPECT_GE(scales[i], scales[i - 1]) << "it only grows";
    }
  }
  EXPECT_LT(scales.front(), 0.95) << "it starts smaller";
  EXPECT_DOUBLE_EQ(scales.back(), 1);
  std::vector<double> distinct = scales;
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  EXPECT_GE(distinct.size(), 5u) << "it grows by steps, not in one jump";
}

// Nothing but the words moves in the row: no item of its own (a highlight, a current word's
// marker), empty and never seen, glides after the words at every arrival and departure.
TEST(LiveWordsView, TheRowMovesNoHighlightAfterTheWords) {
  const QString transcripts[] = {
      QStringLiteral("meet"),
      QStringLiteral("meet me there"),
      // More than five: the oldest leave, and the words that stay move up.
      QStringLiteral("meet me there at the harbour at noon"),
      // Every word replaced.
      QStringLiteral("alpha beta"),
  };
  ShownStrip strip;
  for (const QString& transcript : transcripts) {
    SCOPED_TRACE(qPrintable(transcript));
    strip.set(transcript);
    strip.letPass(96);
    QQuickItem* row = strip.row();
    ASSERT_TRUE(row);
    EXPECT_GT(row->property("count").toInt(), 0);
    for (QQuickItem* item : row->property("contentItem").value<QQuickItem*>()->childItems()) {
      EXPECT_FALSE(item->property("text").isNull()) << "an item that is no word is in the row";
    }
    strip.letPass(500);
  }
}

// An arriving word rises 5 pt into place: its bottom centre, where it grows from, stands `rise`
// below its place and comes up to it.
TEST(LiveWordsView, AnArrivingWordRisesIntoPlace) {
  ShownStrip strip;
  QQuickItem* arriving = strip.thereArriving(64);
  ASSERT_TRUE(arriving);
  const auto drop = [arriving] {
    const QPointF bottomCentre(arriving->width() / 2, arriving->height());
    return arriving->mapToItem(arriving->parentItem(), bottomCentre).y() - (arriving->y() + arriving->height());
  };
  const double rise = arriving->property("rise").toDouble();
  EXPECT_GT(rise, 0.5);
  EXPECT_LT(rise, 5);
  EXPECT_NEAR(drop(), rise, 1e-6);
  EXPECT_NEAR(arriving->mapToItem(arriving->parentItem(), QPointF(arriving->width() / 2, 0)).x(),
              arriving->x() + arriving->width() / 2, 1e-6)
      << "the word moves sideways as it rises";
  strip.letPass(500);
  EXPECT_DOUBLE_EQ(arriving->property("rise").toDouble(), 0);
  EXPECT_NEAR(drop(), 0, 1e-6);
}

TEST(LiveWordsView, AnArrivingWordIsDrawnByARendererWithoutShaders) {
  ShownStrip strip;
  // A third of the way into its arrival the word is still blurred where shaders are drawn.
  QQuickItem* arriving = strip.thereArriving(96);
  ASSERT_TRUE(arriving);
  ASSERT_GT(arriving->property("blur").toDouble(), 0.5);
  ASSERT_GT(arriving->opacity(), 0.3);
  const QRectF place = arriving->mapRectToScene(QRectF(0, 0, arriving->width(), arriving->height()));
  EXPECT_GT(strip.inkWithin(place), 10) << "the arriving word is not drawn";
  // Settled, it is drawn the same way.
  strip.letPass(500);
  EXPECT_GT(strip.inkWithin(place), 10);
}


// One change moves every word at once, each along its OutCubic curve from the step that took it:
// a sixth word arrives at the end, the first of the five shown leaves from the front, and the
// words between glide up to the leading edge.
TEST(LiveWordsView, OneChangeMovesEachWordAlongItsCurveFromTheStepThatTookIt) {
  ShownStrip strip;
  strip.show(QStringLiteral("one two three four five"));
  QQuickItem* two = strip.word(QStringLiteral("two"));
  QQuickItem* one = strip.word(QStringLiteral("one"));
  ASSERT_TRUE(two && one);
  const double twoFrom = two->x();
  ASSERT_GT(twoFrom, 0);
  strip.set(QStringLiteral("one two three four five six"));
  const auto curve = [](int elapsedMs, int durationMs) {
    return 1 - std::pow(1 - std::min(double(elapsedMs) / durationMs, 1.0), 3);
  };
  const auto fiftieths = [](double grow) { return std::floor(grow * 50 + 0.5) / 50; };
  // The first frame is the step that takes the change: its motion starts there, at 0 ms.
  strip.letPass(16);
  int elapsed = 0;
  for (const int at : {0, 48, 144, 192, 288}) {
    SCOPED_TRACE(at);
    strip.letPass(at - elapsed);
    elapsed = at;
    QQuickItem* six = strip.word(QStringLiteral("six"));
    ASSERT_TRUE(six);
    const double arrival = curve(at, 300);
    EXPECT_NEAR(six->opacity(), arrival, 1e-9);
    EXPECT_NEAR(six->scale(), fiftieths(0.86 + 0.14 * arrival), 1e-9);
    EXPECT_NEAR(six->property("rise").toDouble(), 5 - 5 * arrival, 1e-9);
    EXPECT_EQ(six->transformOrigin(), QQuickItem::Bottom);
    EXPECT_NEAR(one->opacity(), 1 - curve(at, 187), 1e-9);
    EXPECT_NEAR(one->property("slide").toDouble(), -12 * arrival, 1e-9);
    EXPECT_NEAR(one->scale(), fiftieths(1 - 0.1 * arrival), 1e-9);
    EXPECT_EQ(one->transformOrigin(), QQuickItem::Right);
    EXPECT_NEAR(two->x(), twoFrom - twoFrom * arrival, 1e-9);
  }
  strip.letPass(32);
  EXPECT_FALSE(one->isVisible()) << "the word that left is still drawn";
  EXPECT_DOUBLE_EQ(two->x(), 0);
  EXPECT_DOUBLE_EQ(strip.word(QStringLiteral("six"))->opacity(), 1);
}

}  // namespace
}  // namespace pellumar::app
