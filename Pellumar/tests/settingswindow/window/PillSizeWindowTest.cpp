// The pill size section in a window: a drag of a slider's knob is what sizes the pill, in whole
// points, and with Live transcript on a drag changes nothing.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <cmath>
#include <memory>

#include "DesignSystem.h"
#include "VornTokens.h"
#include "pellumar/core/overlay/VornBarPreferences.h"
#include "pellumar/testing/fakes/FakeDisplayAccessibility.h"
#include "screens/settings/PillSizeSection.h"
#include "settings/SettingsModelRig.h"
#include "SettingsPageItems.h"

// Each test builds a real PillSizeSection over a settings rig, loads the QML component of the same
// name into a shown window and drives it with synthetic mouse events. What a drag did is then read
// back from the rig's defaults, the section and the slider's value. The fixture makes a fresh rig,
// section and window for each test, so nothing stored by one reaches the next.
Q_IMPORT_QML_PLUGIN(Pellumar_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_OverlayPlugin)

namespace pellumar::app {
namespace {

class PillSizeWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Static, because the tokens are handed its address and it must outlast every test's window.
    static platform::FakeDisplayAccessibility accessibility;
    design::VornTokens::useDisplayAccessibility(&accessibility);
    design::VornTokens::useDataFolders(design::DesignSystem::dataFolders());
  }

  void SetUp() override {
    section = std::make_unique<PillSizeSection>(rig.make());
    view = std::make_unique<QQuickView>();
    design::DesignSystem::addImportPath(*view->engine());
    QQmlComponent component(view->engine());
    component.setData("import QtQuick\nimport Pellumar.Settings\nPillSizeSection {}", QUrl());
    // The model is set while the item is being created, so its first bindings already find it.
    root.reset(qobject_cast<QQuickItem*>(
        component.createWithInitialProperties({{QStringLiteral("model"), QVariant::fromValue<QObject*>(section.get())}})));
    ASSERT_NE(root, nullptr) << qPrintable(component.errorString());
    // This sets the visual parent only; ownership stays with `root`.
    root->setParentItem(view->contentItem());
    root->setWidth(560);
    view->resize(560, 420);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  }
  void TearDown() override {
    // The item goes before the view, whose engine created it, and the section both read is still
    // alive.
    root.reset();
    view.reset();
    QCoreApplication::processEvents();
  }

  QQuickItem* slider(const QString& name) { return testing::findItem(view->contentItem(), name); }

  // Presses the knob of `slider`, moves the pointer in steps to `fraction` of its track and lets go.
  void drag(QQuickItem* slider, double fraction) {
    auto* handle = qvariant_cast<QQuickItem*>(slider->property("handle"));
    ASSERT_NE(handle, nullptr);
    const QPoint from = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
    // The knob's centre travels from half a knob inside the left padding to half a knob short of
    // the right end, so 0.37 means 37 percent of that path.
    const double left = slider->property("leftPadding").toDouble() + handle->width() / 2;
    const double track = slider->property("availableWidth").toDouble() - handle->width();
    const QPoint to = slider->mapToScene(QPointF(left + fraction * track, slider->height() / 2)).toPoint();
    QTest::mousePress(view.get(), Qt::LeftButton, {}, from);
    // Ten moves make this a drag and not a jump: over 100 points the pointer advances 10 at a
    // time, and the tenth step lands on `to`.
    for (int step = 1; step <= 10; ++step) {
      QTest::mouseMove(view.get(), from + (to - from) * step / 10, 5);
    }
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, to);
  }

  settingstest::Rig rig;
  std::unique_ptr<PillSizeSection> section;
  std::unique_ptr<QQuickView> view;
  std::unique_ptr<QQuickItem> root;
};

TEST_F(PillSizeWindowTest, DraggingTheWidthKnobStoresAWholePointWidthWithinTheRange) {
  QQuickItem* width = slider(QStringLiteral("pillWidthSlider"));
  ASSERT_NE(width, nullptr);
  // Starting at the maximum lets the check below tell a real drag from an untouched slider.
  EXPECT_EQ(section->width(), PillSizeSection::maximumWidth());
  ASSERT_NO_FATAL_FAILURE(drag(width, 0.37));

  const auto written = rig.defaults->doubleValue(VornBarPreferences::widthKey);
  ASSERT_TRUE(written.has_value()) << "the drag did not reach the store";
  const double stored = *written;
  EXPECT_LT(stored, PillSizeSection::maximumWidth()) << "the drag did not reach the store";
  EXPECT_GT(stored, PillSizeSection::minimumWidth());
  EXPECT_EQ(stored, std::round(stored)) << "a dragged width is stored in whole points";
  EXPECT_EQ(section->width(), stored);
  EXPECT_EQ(section->widthText(), QStringLiteral("%1 pt").arg(stored));
  // Rounding to a whole point shifts a value by half a point at most, hence the tolerance.
  EXPECT_NEAR(width->property("value").toDouble(), stored, 0.5) << "the knob stays where the stored width is";
}

TEST_F(PillSizeWindowTest, DraggingTheHeightKnobToTheLeftEndStoresTheSmallestHeight) {
  QQuickItem* height = slider(QStringLiteral("pillHeightSlider"));
  ASSERT_NE(height, nullptr);
  // A fraction below zero puts the pointer left of the track, so the result must be held at the
  // minimum.
  ASSERT_NO_FATAL_FAILURE(drag(height, -0.2));
  EXPECT_EQ(rig.defaults->doubleValue(VornBarPreferences::heightKey), std::optional<double>(PillSizeSection::minimumHeight()));
}

TEST_F(PillSizeWindowTest, WithLiveTranscriptOnADragChangesNothing) {
  rig.model->setLivePreviewEnabled(true);
  QQuickItem* width = slider(QStringLiteral("pillWidthSlider"));
  ASSERT_NE(width, nullptr);
  // The switch reaches the slider through its binding, so the drag waits until it is disabled.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !width->isEnabled(); }, 30'000));
  ASSERT_NO_FATAL_FAILURE(drag(width, 0.2));
  EXPECT_EQ(section->width(), PillSizeSection::maximumWidth());
  // Checked apart from the width, since writing the maximum itself would leave that comparison
  // equal.
  EXPECT_FALSE(rig.defaults->contains(VornBarPreferences::widthKey)) << "a locked slider wrote a width";
}

}  // namespace
}  // namespace pellumar::app

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // The application must exist before a test creates its view.
  QGuiApplication app(argc, argv);
  QGuiApplication::setQuitOnLastWindowClosed(false);
  return RUN_ALL_TESTS();
}
