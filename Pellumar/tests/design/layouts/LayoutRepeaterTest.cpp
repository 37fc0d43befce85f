// The rows of a LayoutRepeater taken out of a layout that stands under a plain item, as a
// page's cards stand under its scroll view: a relayout from above, after the rows are freed and
// before the layout's own polish, must find only the rows that are left.
#include <gtest/gtest.h>

#include <malloc.h>

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <memory>

#include "DesignSystem.h"

Q_IMPORT_QML_PLUGIN(Pellumar_DesignPlugin)

namespace pellumar::design {
namespace {

// Outer layout > plain item > layout > the rows' layout. The rows' layout is told of a removal
// only through its parents; a relayout from the top reaches it by the plain item's width.
constexpr char scene[] = R"(
import QtQuick
import QtQuick.Layouts
import Pellumar.Design
ColumnLayout {
    id: outer
    width: 300
    property var rows: ["one", "two", "three", "four"]
    property alias built: repeater.built
    Item {
        Layout.fillWidth: true
        implicitHeight: middle.implicitHeight
        ColumnLayout {
            id: middle
            width: parent.width
            ColumnLayout {
                objectName: "rowsLayout"
                Layout.fillWidth: true
                spacing: 4
                LayoutRepeater {
                    id: repeater
                    property int built: 0
                    onItemAdded: built += 1
                    onItemRemoved: built -= 1
                    model: outer.rows
                    delegate: RowLayout {
                        required property string modelData
                        objectName: "row-" + modelData
                        Layout.fillWidth: true
                        Text { Layout.fillWidth: true; text: parent.modelData }
                    }
                }
            }
        }
    }
}
)";

struct Change {
  const char* name;
  QStringList rows;
};

class LayoutRepeaterTest : public ::testing::TestWithParam<Change> {
 protected:
  void SetUp() override {
    // Freed memory is overwritten, so a read of a freed row fails at once instead of now and then.
    mallopt(M_PERTURB, 0xa5);
    DesignSystem::addImportPath(engine_);
    component_ = std::make_unique<QQmlComponent>(&engine_);
    component_->setData(scene, QUrl(QStringLiteral("qrc:/layout-repeater-test.qml")));
    root_.reset(qobject_cast<QQuickItem*>(component_->create()));
    ASSERT_TRUE(root_) << component_->errorString().toStdString();
    window_.resize(320, 400);
    root_->setParentItem(window_.contentItem());
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    ASSERT_TRUE(QTest::qWaitFor([this] { return rowsLayout() && rowsLayout()->childItems().size() == 5; }, 10'000));
  }
  void TearDown() override { mallopt(M_PERTURB, 0); }

  QQuickItem* rowsLayout() { return root_->findChild<QQuickItem*>(QStringLiteral("rowsLayout")); }
  QStringList rowNames() {
    QStringList names;
    for (QQuickItem* child : rowsLayout()->childItems())
      if (child->objectName().startsWith(QStringLiteral("row-"))) names << child->objectName().mid(4);
    return names;
  }

  QQmlEngine engine_;
  QQuickWindow window_;
  std::unique_ptr<QQmlComponent> component_;
  std::unique_ptr<QQuickItem> root_;
};

TEST_P(LayoutRepeaterTest, ARelayoutAfterTheRemovedRowsAreFreedFindsOnlyTheRowsLeft) {
  const Change& change = GetParam();
  root_->setProperty("rows", change.rows);
  // What the event loop does next: posted events first, then the deferred deletes that free the
  // removed rows, as a test's wait does.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // A relayout from the top, before any polish: the rows' layout is measured through its parent.
  root_->setWidth(240);
  EXPECT_EQ(rowNames(), change.rows);
  EXPECT_EQ(root_->property("built").toInt(), change.rows.size()) << "the user's own handlers run too";
  // And the next frame lays out what is left.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    const QList<QQuickItem*> left = rowsLayout()->childItems();
    return std::all_of(left.begin(), left.end(), [](QQuickItem* child) {
      return !child->objectName().startsWith(QStringLiteral("row-")) || qFuzzyCompare(child->width(), 240.0);
    });
  }, 10'000));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, LayoutRepeaterTest,
    ::testing::Values(Change{"SomeRowsGo", {QStringLiteral("one")}}, Change{"EveryRowGoes", {}},
                      Change{"EveryRowIsReplaced", {QStringLiteral("five"), QStringLiteral("six"), QStringLiteral("seven"),
                                                    QStringLiteral("eight")}},
                      Change{"TheMiddleRowsGo", {QStringLiteral("one"), QStringLiteral("four")}}),
    [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pellumar::design
