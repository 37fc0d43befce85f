#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>

#include "flow/insertion/DesktopTextTarget.h"
#include "insertion/desktop/support/DesktopWindows.h"
#include "pellumar/platform/accessibility/AtspiFocusedFieldReader.h"
#include "support/XclipClipboard.h"

namespace pellumar::app::testing {
namespace {

// The selection of a real line edit in front: told by the accessibility bus, or, for a window
// that is not on the bus, copied with the copy key, the user's copy back on the clipboard after.
TEST(SelectionCaptureDesktop, TheSelectionOfTheLineEditInFrontIsCaptured) {
  REQUIRE_WINDOW_MANAGER();
  const QString selected = QStringLiteral("Meet me at noon");
  for (const bool onTheBus : {true, false}) {
    SCOPED_TRACE(onTheBus ? "told over the accessibility bus" : "copied with the copy key");
    auto reader = platform::createAtspiFocusedFieldReader();
    DesktopTextTarget desktop{DesktopTextTarget::forThisDesktop()};
    auto user = platform::makeTargetWindow();
    LineEditWindow lineEdit(selected, onTheBus);
    ASSERT_TRUE(lineEdit.started());
    ASSERT_TRUE(bringToFront(*user, lineEdit.processId()));
    // Each case takes the path it names.
    if (onTheBus) {
      ASSERT_TRUE(pellumar::testing::waitUntil([&] { return !reader->read(std::nullopt).selectedText.isEmpty(); }, 30'000));
    } else {
      ASSERT_TRUE(reader->read(std::nullopt).selectedText.isEmpty());
    }
    QApplication::clipboard()->setText(QStringLiteral("the user's copy"));
    // Another application pastes the user's copy: the X server has this process as the owner, and
    // what it told of the change has come back.
    ASSERT_EQ(clipboardAsXclipReadsIt(), std::optional<QString>(QStringLiteral("the user's copy")));
    ASSERT_TRUE(pellumar::testing::runWorkQueuedBefore());

    std::optional<QString> captured;
    desktop.captureSelection(*reader, [&](QString text) { captured = text; });
    ASSERT_TRUE(pellumar::testing::waitUntil([&] { return captured.has_value(); }, 8000));
    EXPECT_EQ(*captured, selected);
    EXPECT_TRUE(pellumar::testing::waitUntil(
        [&] { return QApplication::clipboard()->text() == QStringLiteral("the user's copy"); }, 30'000))
        << QApplication::clipboard()->text().toStdString();
    EXPECT_EQ(lineEdit.text(), selected) << "the field is left as it was";
  }
}

}  // namespace
}  // namespace pellumar::app::testing
