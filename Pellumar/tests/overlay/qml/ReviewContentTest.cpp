#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <memory>

#include "DesignSystem.h"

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
        signal changed()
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

}  // namespace
}  // namespace pellumar::app
