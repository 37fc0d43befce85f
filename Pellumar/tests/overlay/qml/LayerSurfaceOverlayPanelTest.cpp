#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <memory>

#include "flow/dictation/recording/QtDictationClock.h"
#include "screens/overlay/OverlayNotifications.h"
#include "screens/overlay/panel/LayerSurfaceOverlayPanel.h"
#include "screens/overlay/panel/OverlayHUDPanel.h"
#include "screens/overlay/panel/OverlayPanelController.h"
#include "screens/overlay/panel/OverlayPanelModel.h"
#include "screens/overlay/panel/OverlayScreens.h"
#include "screens/overlay/panel/RecordingOverlay.h"
#include "screens/overlay/view/LivePreviewOverlayView.h"
#include "pellumar/core/language/LanguageProfile.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/InertHooks.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/overlay/FakeOverlayDesktop.h"
#include "pellumar/testing/fakes/overlay/FakeOverlayLayerSurface.h"

namespace pellumar::app {
namespace {

using pellumar::testing::FakeOverlayLayerSurface;
using pellumar::testing::waitUntil;

// A scene of one colour that counts the clicks it gets, so that a picture and a click can be
// told apart from nothing at all.
constexpr const char* clickCountingScene = R"(import QtQuick
Rectangle {
    property QtObject overlay: null
    property QtObject view: null
    property int clicks: 0
    anchors.fill: parent
    color: "#ff2060"
    MouseArea { anchors.fill: parent; onClicked: parent.clicks++ }
}
)";

struct LayerPanelRig {
  LayerPanelRig() {
    const QString file = folder.filePath(QStringLiteral("Scene.qml"));
    QFile scene(file);
    if (scene.open(QIODevice::WriteOnly)) scene.write(clickCountingScene);
    scene.close();
    auto owned = std::make_unique<FakeOverlayLayerSurface>();
    surface = owned.get();
    auto drawn = std::make_unique<OffscreenOverlayScene>(QUrl::fromLocalFile(file), nullptr, nullptr);
    ready = drawn->isReady();
    if (ready) panel = std::make_unique<LayerSurfaceOverlayPanel>(std::move(owned), std::move(drawn));
  }

  QQuickItem* root() { return panel->scene().window().contentItem()->childItems().value(0); }
  QRect screen() const { return QGuiApplication::primaryScreen()->geometry(); }
  qreal ratio() const { return QGuiApplication::primaryScreen()->devicePixelRatio(); }

  QTemporaryDir folder;
  FakeOverlayLayerSurface* surface = nullptr;
  bool ready = false;
  std::unique_ptr<LayerSurfaceOverlayPanel> panel;
};

TEST(LayerSurfaceOverlayPanel, ShowsTheScenesPictureAtThePlaceAskedFromTheScreensTopLeft) {
  LayerPanelRig rig;
  ASSERT_TRUE(rig.ready);
  const QRect asked(rig.screen().topLeft() + QPoint(430, 12), QSize(420, 40));
  rig.panel->setFrame(asked, false);
  EXPECT_TRUE(rig.surface->presented.empty()) << "nothing is shown before the panel is ordered in";
  rig.panel->orderFront();
  ASSERT_FALSE(rig.surface->presented.empty());
  const auto& first = rig.surface->presented.back();
  EXPECT_EQ(first.offset, QPoint(430, 12) * rig.ratio());
  EXPECT_EQ(first.picture.size(), asked.size() * rig.ratio());
  EXPECT_EQ(first.picture.pixelColor(first.picture.width() / 2, first.picture.height() / 2), QColor("#ff2060"));
  EXPECT_EQ(rig.panel->frame(), QRectF(asked));

  // A new frame while shown: the surface follows its size and place at once.
  const QRect narrower(rig.screen().topLeft() + QPoint(490, 0), QSize(300, 36));
  rig.panel->setFrame(narrower, false);
  const auto& second = rig.surface->presented.back();
  EXPECT_EQ(second.offset, QPoint(490, 0) * rig.ratio());
  EXPECT_EQ(second.picture.size(), narrower.size() * rig.ratio());
  EXPECT_EQ(rig.surface->surfacesMade, 1);
}

// On a screen of two device pixels a point the scene fills the whole picture, not its corner.
TEST(LayerSurfaceOverlayPanel, TheSceneIsDrawnAtTheScreensPixelRatio) {
  LayerPanelRig rig;
  ASSERT_TRUE(rig.ready);
  const QImage picture = rig.panel->scene().render(QSize(100, 20), 2);
  ASSERT_EQ(picture.size(), QSize(200, 40));
  EXPECT_EQ(picture.pixelColor(195, 37), QColor("#ff2060"));
  EXPECT_EQ(picture.pixelColor(2, 2), QColor("#ff2060"));
}

TEST(LayerSurfaceOverlayPanel, ThePointersClickOnTheSurfaceReachesTheScene) {
  LayerPanelRig rig;
  ASSERT_TRUE(rig.ready);
  rig.panel->setFrame(QRect(rig.screen().topLeft() + QPoint(100, 0), QSize(200, 40)), false);
  rig.panel->orderFront();
  rig.surface->answer();
  QQuickItem* scene = rig.root();
  ASSERT_NE(scene, nullptr);
  const QPointF inside = QPointF(50, 20) * rig.ratio();
  rig.surface->pointAt(QEvent::MouseMove, inside);
  rig.surface->pointAt(QEvent::MouseButtonPress, inside, Qt::LeftButton);
  rig.surface->pointAt(QEvent::MouseButtonRelease, inside, Qt::LeftButton);
  EXPECT_EQ(scene->property("clicks").toInt(), 1);
  // A press whose pointer leaves the surface before the release is no click.
  rig.surface->pointAt(QEvent::MouseButtonPress, inside, Qt::LeftButton);
  rig.surface->pointAt(QEvent::Leave, inside);
  rig.surface->pointAt(QEvent::MouseMove, inside);
  EXPECT_EQ(scene->property("clicks").toInt(), 1);
}

TEST(LayerSurfaceOverlayPanel, TheCompositorsAnswerMapsItAndAClosedSurfaceIsMadeAgainOnlyWhileWanted) {
  LayerPanelRig rig;
  ASSERT_TRUE(rig.ready);
  int mapped = 0;
  QObject::connect(rig.panel.get(), &LayerSurfaceOverlayPanel::mapped, [&] { ++mapped; });
  rig.panel->setFrame(QRect(rig.screen().topLeft() + QPoint(100, 0), QSize(200, 40)), false);
  rig.panel->orderFront();
  EXPECT_EQ(mapped, 0) << "mapped before the compositor answered";
  rig.surface->answer();
  EXPECT_EQ(mapped, 1);

  rig.surface->close();
  EXPECT_TRUE(waitUntil([&] { return rig.surface->surfacesMade == 2; }, 30'000))
      << "the overlay stayed away after the compositor closed its surface";
  EXPECT_TRUE(rig.panel->isOrderedIn());

  rig.panel->orderOut();
  EXPECT_FALSE(rig.surface->surfaceMade);
  const auto presents = rig.surface->presented.size();
  rig.surface->close();
  // The panel answers a closing with a picture made on this thread's next turn, if at all.
  ASSERT_TRUE(pellumar::testing::runWorkQueuedBefore());
  EXPECT_EQ(rig.surface->presented.size(), presents) << "a closed surface came back while the overlay was hidden";
  EXPECT_FALSE(rig.panel->isOrderedIn());
}

TEST(LayerSurfaceOverlayPanel, LetsThePointerThroughAndTakesTheKeyboardOnlyWhileMadeKey) {
  LayerPanelRig rig;
  ASSERT_TRUE(rig.ready);
  rig.panel->setIgnoresMouseEvents(true);
  EXPECT_TRUE(rig.surface->passesPointer);
  rig.panel->setIgnoresMouseEvents(false);
  EXPECT_FALSE(rig.surface->passesPointer);
  EXPECT_NE(rig.panel->nativeId(), quintptr(0));

  rig.panel->makeKey();
  EXPECT_FALSE(rig.surface->takesKeyboard) << "made key while it may not have the keyboard";
  rig.panel->setAllowsKey(true);
  EXPECT_FALSE(rig.surface->takesKeyboard) << "allowed is not yet made key";
  rig.panel->makeKey();
  EXPECT_TRUE(rig.surface->takesKeyboard);
  EXPECT_FALSE(rig.panel->isKey()) << "key before the compositor gave it the keyboard";
  rig.surface->giveKeyboard(true);
  EXPECT_TRUE(rig.panel->isKey());
  rig.panel->setAllowsKey(false);
  EXPECT_FALSE(rig.surface->takesKeyboard) << "the keys did not go back with the review";
  rig.surface->giveKeyboard(false);
  EXPECT_FALSE(rig.panel->isKey());
}

// The overlay's own root, with the live preview's view state, draws a picture of its own.
TEST(LayerSurfaceOverlayPanel, TheOverlaysOwnSceneLoadsForTheSurface) {
  InMemorySettingsStore defaults;
  AppState state{defaults, defaults, nullptr, nullptr};
  QtDictationClock clock;
  LivePreviewOverlayView::Actions actions;
  pellumar::testing::setInert(actions.confirmReview, actions.discardReview, actions.copyLastDictation,
                              actions.pasteLastDictation, actions.openModels);
  LivePreviewOverlayView view(state, defaults, clock, LivePreviewOverlayView::Inputs{}, actions);
  OverlayPanelModel model(state, OverlayKind::livePreviewPill, false);
  model.setOnScreen(true);
  OffscreenOverlayScene scene(OverlayHUDPanel::rootUrl, &model, &view);
  ASSERT_TRUE(scene.isReady()) << scene.whyNotReady().toStdString();
  const QImage picture = scene.render(QSize(420, 40), 1);
  EXPECT_EQ(picture.size(), QSize(420, 40));
}

// A focus query that never answers: the overlay then follows the primary screen.
class SilentFocusedWindowQuery final : public FocusedWindowQuery {
 public:
  void query(Answer) override {}
};

// The overlay as the application assembles it on a layer surface: its own scene over the live
// preview's view state, placed by its controller with the overlay's own measure, reduced motion so
// that the capsule stands at its width at once.
struct AssembledLayerOverlay {
  AssembledLayerOverlay() {
    pellumar::testing::setInert(actions.confirmReview, actions.discardReview, actions.copyLastDictation,
                                actions.pasteLastDictation, actions.openModels);
    model = std::make_unique<OverlayPanelModel>(state, OverlayKind::livePreviewPill, true);
    build();
  }

  // The view again with the actions there are now (a view takes its actions when it is made),
  // and the panel and its controller over it.
  void remakeWithActions() {
    controller.reset();
    panel.reset();
    build();
  }

  void build() {
    view = std::make_unique<LivePreviewOverlayView>(
        state, defaults, clock, LivePreviewOverlayView::Inputs{OverlayKind::livePreviewPill, true, false}, actions);
    auto owned = std::make_unique<FakeOverlayLayerSurface>();
    surface = owned.get();
    auto scene = std::make_unique<OffscreenOverlayScene>(OverlayHUDPanel::rootUrl, model.get(), view.get());
    ready = scene->isReady();
    if (!ready) return;
    panel = std::make_unique<LayerSurfaceOverlayPanel>(std::move(owned), std::move(scene));
    makeController();
  }

  void makeController() {
    OverlayPanelController::Services services{state, defaults, clock, *panel, desktop, focus};
    services.screens = [] { return readOverlayScreens(noScreenCameraHousing); };
    services.frontmostProcess = [] { return std::optional<qint64>(); };
    services.measure = &RecordingOverlay::measure;
    services.restoreTargetFocus = [](std::optional<qint64>) {};
    controller = std::make_unique<OverlayPanelController>(std::move(services), OverlayKind::livePreviewPill, true);
    QObject::connect(controller.get(), &OverlayPanelController::onScreenChanged, model.get(),
                     &OverlayPanelModel::setOnScreen);
  }

  // An item of the scene by its name, through the visual tree (a loader's items are not its
  // QObject children).
  QQuickItem* item(const char* name) { return find(panel->scene().window().contentItem(), QLatin1String(name)); }
  static QQuickItem* find(QQuickItem* from, QLatin1String name) {
    if (from->objectName() == name) return from;
    for (QQuickItem* child : from->childItems()) {
      if (QQuickItem* found = find(child, name)) return found;
    }
    return nullptr;
  }

  InMemorySettingsStore defaults;
  AppState state{defaults, defaults, nullptr, nullptr};
  QtDictationClock clock;
  LivePreviewOverlayView::Actions actions;
  std::unique_ptr<LivePreviewOverlayView> view;
  std::unique_ptr<OverlayPanelModel> model;
  FakeOverlayLayerSurface* surface = nullptr;
  pellumar::testing::FakeOverlayDesktop desktop;
  SilentFocusedWindowQuery focus;
  bool ready = false;
  std::unique_ptr<LayerSurfaceOverlayPanel> panel;
  std::unique_ptr<OverlayPanelController> controller;
};

// Where Escape cannot be watched the listening row says how to cancel. Beside the voice matrix and
// a language badge, drawn at one and at two device pixels a point, the whole hint shows on one
// line: the capsule was made wide enough for it, so nothing is elided.
TEST(LayerSurfaceOverlayPanel, TheListeningHintShowsWholeBesideTheBadgeAtEachPixelRatio) {
  for (const QString& hint : {QStringLiteral("Cancel: your pellumar cancel shortcut"),
                              QStringLiteral("Cancel: your \"Cancel a dictation\" keys")}) {
    SCOPED_TRACE(hint.toStdString());
    AssembledLayerOverlay overlay;
    ASSERT_TRUE(overlay.ready);
    overlay.state.setShowsLanguageBadge(true);
    overlay.state.setPendingLanguageProfile(LanguageProfile{QStringLiteral("de")});
    overlay.controller->show();
    overlay.state.setListeningHint(hint);
    overlay.state.setPhase(DictationPhase::listening());
    // The capsule is placed for the phase a moment after the row shows it.
    QQuickItem* text = nullptr;
    const auto fits = [&] {
      text = overlay.item("listeningHint");
      return text && text->isVisible() && text->implicitWidth() <= text->width() + 0.5;
    };
    EXPECT_TRUE(waitUntil(fits, 30'000)) << "the hint never had room: it needs "
                                         << (text ? text->implicitWidth() : 0) << " and has " << (text ? text->width() : 0);
    ASSERT_NE(text, nullptr);
    const QSize frame = overlay.panel->frame().size().toSize();
    for (const qreal ratio : {1.0, 2.0}) {
      SCOPED_TRACE(ratio);
      const QImage picture = overlay.panel->scene().render(frame, ratio);
      ASSERT_EQ(picture.size(), frame * ratio);
      EXPECT_FALSE(text->property("truncated").toBool()) << "the hint was cut";
      EXPECT_EQ(text->property("lineCount").toInt(), 1);
      EXPECT_LE(text->implicitWidth(), text->width() + 0.5)
          << "the hint needs " << text->implicitWidth() << " and has " << text->width();
      // All of it inside the capsule, beside the badge.
      const QQuickItem* content = overlay.panel->scene().window().contentItem();
      EXPECT_LE(text->mapToItem(content, QPointF(text->width(), 0)).x(), frame.width());
    }
  }
}

// A review on a layer surface, typed into as on sway: the overlay is made key for the review, and
// the keys the compositor then gives it edit the draft. Return and Escape confirm and discard it
// only where nothing watches the desktop's keyboard; where a watch does, they act there, once.
TEST(LayerSurfaceOverlayPanel, TheReviewsDraftIsTypedIntoAndItsKeysActWhereNothingElseWatches) {
  for (const bool watched : {false, true}) {
    SCOPED_TRACE(watched ? "the keyboard is watched" : "nothing watches the keyboard");
    AssembledLayerOverlay overlay;
    ASSERT_TRUE(overlay.ready);
    int confirmed = 0;
    int discarded = 0;
    overlay.actions.confirmReview = [&] { ++confirmed; };
    overlay.actions.discardReview = [&] { ++discarded; };
    overlay.actions.reviewKeysWatched = [&] { return watched; };
    overlay.remakeWithActions();
    ASSERT_TRUE(overlay.ready);
    overlay.state.setReviewDraft(QStringLiteral("Ship it"));
    overlay.controller->show();
    overlay.state.setPhase(DictationPhase::reviewing());
    ASSERT_TRUE(waitUntil([&] { return overlay.surface->takesKeyboard; }, 30'000))
        << "the overlay never asked for the keyboard for its review";
    overlay.surface->answer();
    overlay.surface->giveKeyboard(true);
    QQuickItem* editor = nullptr;
    ASSERT_TRUE(waitUntil([&] {
      editor = overlay.item("reviewEditor");
      return editor && editor->hasActiveFocus();
    }, 30'000)) << "the review's editor never had the keyboard";

    overlay.surface->type(QEvent::KeyPress, Qt::Key_End);
    overlay.surface->type(QEvent::KeyRelease, Qt::Key_End);
    for (const QChar letter : QStringLiteral(" now")) {
      const int key = letter == u' ' ? int(Qt::Key_Space) : int(letter.toUpper().unicode());
      overlay.surface->type(QEvent::KeyPress, key, Qt::NoModifier, QString(letter));
      overlay.surface->type(QEvent::KeyRelease, key, Qt::NoModifier, QString(letter));
    }
    EXPECT_EQ(overlay.state.reviewDraft(), QStringLiteral("Ship it now"));

    overlay.surface->type(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(overlay.state.reviewDraft(), QStringLiteral("Ship it now")) << "Return broke the line of the draft";
    EXPECT_EQ(confirmed, watched ? 0 : 1);
    overlay.surface->type(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    EXPECT_EQ(discarded, watched ? 0 : 1);

    overlay.state.setPhase(DictationPhase::idle());
    EXPECT_TRUE(waitUntil([&] { return !overlay.surface->takesKeyboard; }, 30'000))
        << "the keyboard stayed with the overlay after the review";
  }
}

}  // namespace
}  // namespace pellumar::app
