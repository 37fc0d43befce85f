#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>
#include <memory>

#include "DesignSystem.h"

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
    view_.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&view_));
  }

  // Sets the transcript and lets every transition settle.
  void show(const QString& transcript) {
    root_->setProperty("transcript", transcript);
    QTest::qWait(500);
  }
  QQuickItem* placeholder() const {
    for (QQuickItem* child : root_->childItems()) {
      if (child->property("text").toString() == QStringLiteral("Listening…")) return child;
    }
    return nullptr;
  }
  QQuickItem* row() const { return root_->findChild<QQuickItem*>(QStringLiteral("liveWordRow")); }
  QString accessibleName() const { return root_->property("accessibleLabel").toString(); }

 private:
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

}  // namespace
}  // namespace pellumar::app
