#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <memory>

#include "DesignSystem.h"
#include "flow/dictation/recording/QtDictationClock.h"
#include "screens/overlay/OverlayNotifications.h"
#include "screens/overlay/OverlayPreferences.h"
#include "screens/overlay/panel/OverlayHUDPanel.h"
#include "screens/overlay/panel/OverlayPanelModel.h"
#include "screens/overlay/view/LivePreviewOverlayView.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/InertHooks.h"
#include "pellumar/testing/WaitFor.h"

// The QML plugins are imported once for this program, by the live words' tests.

namespace pellumar::app {
namespace {

// The review with its draft in a window, over a view that counts what the review asks of it.
constexpr char reviewSource[] = R"(
import QtQuick
import Pellumar.Overlay
Item {
    width: 420; height: 200
    property QtObject view: QtObject {
        property bool reducedMotion: true
        property string reviewDraft: "Ship it today"
        property bool reviewAppeared: true
        property bool reviewActionsAppeared: true
        property bool reviewFieldFocused: true
        property int confirms: 0
        property var typedKeys: []
        signal reviewChanged()
        function reviewShown() {}
        function reviewHidden() {}
        function confirmReview() { confirms += 1 }
        function discardReview() {}
        function reviewKeyTyped(confirms) { typedKeys = typedKeys.concat([confirms ? "confirm" : "discard"]) }
    }
    ReviewContent { anchors.fill: parent; view: parent.view }
}
)";

class ShownReview {
 public:
  ShownReview() {
    design::DesignSystem::addImportPath(*view_.engine());
    QQmlComponent component(view_.engine());
    component.setData(reviewSource, QUrl());
    root_.reset(qobject_cast<QQuickItem*>(component.create()));
    EXPECT_TRUE(root_) << component.errorString().toStdString();
    view_.setContent(QUrl(), nullptr, root_.get());
    view_.resize(420, 200);
    view_.show();
    view_.requestActivate();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&view_));
  }

  QQuickItem* editor() const { return root_->findChild<QQuickItem*>(QStringLiteral("reviewEditor")); }
  QObject* model() const { return root_->property("view").value<QObject*>(); }
  QString draft() const { return model()->property("reviewDraft").toString(); }
  QQuickView& window() { return view_; }

 private:
  QQuickView view_;
  std::unique_ptr<QQuickItem> root_;
};

// Return while reviewing is the review keys' to act on: it confirms the review whichever window
// has the keyboard. In the editor it must not also break the line, or the draft read by that
// confirmation would hold a line break the user never meant; the editor hands Return and Escape to
// the view, which acts on them only where nothing else watches the keyboard. Other keys still
// edit the draft.
TEST(ReviewContent, ReturnInTheEditorLeavesTheDraftAsItWas) {
  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString draft;
    QStringList handedOn;
  };
  const Case cases[] = {
      {"Return", Qt::Key_Return, Qt::NoModifier, QStringLiteral("Ship it today"), {QStringLiteral("confirm")}},
      {"Shift-Return", Qt::Key_Return, Qt::ShiftModifier, QStringLiteral("Ship it today"), {QStringLiteral("confirm")}},
      {"the keypad's Enter", Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("Ship it today"), {QStringLiteral("confirm")}},
      {"Escape", Qt::Key_Escape, Qt::NoModifier, QStringLiteral("Ship it today"), {QStringLiteral("discard")}},
      {"a letter", Qt::Key_S, Qt::NoModifier, QStringLiteral("Ships it today"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShownReview review;
    QQuickItem* editor = review.editor();
    ASSERT_TRUE(editor);
    editor->forceActiveFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->hasActiveFocus(); }));
    // The caret after "Ship", where a line break would split the text.
    editor->setProperty("cursorPosition", 4);
    QTest::keyClick(&review.window(), c.key, c.modifiers);
    EXPECT_EQ(review.draft().toStdString(), c.draft.toStdString());
    EXPECT_EQ(editor->property("text").toString().toStdString(), c.draft.toStdString());
    // The key watch confirms; the editor confirming as well would confirm twice.
    EXPECT_EQ(review.model()->property("confirms").toInt(), 0);
    EXPECT_EQ(review.model()->property("typedKeys").toStringList(), c.handedOn);
  }
}

// Every warning logged while it lives, kept for the test to read.
class LoggedWarnings {
 public:
  LoggedWarnings() {
    kept() = QStringList();
    previous_ = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
      if (type == QtWarningMsg || type == QtCriticalMsg) kept().append(message);
    });
  }
  ~LoggedWarnings() { qInstallMessageHandler(previous_); }
  QStringList warnings() const { return kept(); }

 private:
  static QStringList& kept() {
    static QStringList warnings;
    return warnings;
  }
  QtMessageHandler previous_ = nullptr;
};

QQuickItem* findItem(QQuickItem* from, QLatin1String name) {
  if (from->objectName() == name) return from;
  for (QQuickItem* child : from->childItems()) {
    if (QQuickItem* found = findItem(child, name)) return found;
  }
  return nullptr;
}

// A review that ends while the overlay stays on screen takes its column away as the content
// changes: the column's leaving is told to the view then, in the middle of the surface working
// out what it shows next, and must not send the surface round to work it out again.
TEST(ReviewContent, AReviewThatEndsOnScreenLeavesWithoutABindingLoop) {
  struct Case {
    const char* name;
    RecordingHUDStyle style;
    DictationPhase next;
  };
  const Case cases[] = {
      {"discarded, flat tab", RecordingHUDStyle::notch, DictationPhase::idle()},
      {"confirmed, flat tab", RecordingHUDStyle::notch, DictationPhase::inserting()},
      {"discarded, floating card", RecordingHUDStyle::floatingPanel, DictationPhase::idle()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InMemorySettingsStore defaults;
    OverlayNotifications notifications;
    OverlayPreferences::saveHUDStyle(c.style, defaults, notifications);
    AppState state{defaults, defaults, nullptr, nullptr};
    QtDictationClock clock;
    LivePreviewOverlayView::Actions actions;
    pellumar::testing::setInert(actions.confirmReview, actions.discardReview, actions.copyLastDictation,
                                actions.pasteLastDictation, actions.openModels);
    LivePreviewOverlayView view(state, defaults, clock, LivePreviewOverlayView::Inputs{}, std::move(actions));
    OverlayPanelModel model(state, OverlayKind::livePreviewPill, false);
    model.setOnScreen(true);
    OverlayHUDPanel panel(&model, &view);
    state.setShowsPellumarAtAllTimes(true);
    state.setReviewDraft(QStringLiteral("Ship it today"));
    state.setPhase(DictationPhase::reviewing());
    state.setOverlayVisible(true);
    panel.setGeometry(QRect(QPoint(40, 40), c.style == RecordingHUDStyle::notch ? QSize(480, 220) : QSize(524, 264)));
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    const auto editor = [&] { return findItem(panel.contentItem(), QLatin1String("reviewEditor")); };
    ASSERT_TRUE(pellumar::testing::waitUntil([&] { return editor() != nullptr && view.reviewFieldFocused(); }, 10000));

    LoggedWarnings logged;
    state.setReviewDraft(QString());
    state.setPhase(c.next);
    ASSERT_TRUE(pellumar::testing::waitUntil([&] { return editor() == nullptr; }, 10000));
    // What the column's leaving posted has run as well.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.reviewFieldFocused());
    EXPECT_EQ(logged.warnings().join(u'\n').toStdString(), "");
  }
}

}  // namespace
}  // namespace pellumar::app
