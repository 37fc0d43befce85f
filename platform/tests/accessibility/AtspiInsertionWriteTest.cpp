#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QThread>
#include <functional>
#include <memory>

#include "accessibility/AccessibleWindowProcess.h"
#include "pellumar/platform/insertion/AccessibilityInsertion.h"
#include "pellumar/testing/QtPrinters.h"
#include "pellumar/testing/RequireX11.h"

namespace pellumar::platform {
namespace {

// Writes through the bus into a real line edit of another process, as the inserter makes them.
class AtspiInsertionWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PELLUMAR_REQUIRE_X11();
    if (!qEnvironmentVariableIsEmpty("PELLUMAR_NO_ACCESSIBILITY_BUS")) {
      GTEST_SKIP() << "no accessibility bus could be started: "
                   << qEnvironmentVariable("PELLUMAR_NO_ACCESSIBILITY_BUS").toStdString();
    }
  }

  // The focused field once it shows `range` as its selection (the bridge and the focus take a
  // moment to settle after a command), or none by a deadline no loaded machine meets.
  static std::shared_ptr<AccessibleElement> fieldWithSelection(AccessibilityInsertion& accessibility,
                                                               TextRange range) {
    const QDeadlineTimer deadline(60'000);
    while (!deadline.hasExpired()) {
      if (auto element = accessibility.focusedElement(); element && element->selectedRange() == range) return element;
      QThread::msleep(10);
    }
    return nullptr;
  }
  // Reads until the field holds `expected`, or until the deadline: then the last reading.
  static std::optional<QString> valueOnceItIs(AccessibleElement& element, const QString& expected) {
    const QDeadlineTimer deadline(60'000);
    std::optional<QString> value = element.value();
    while (value != expected && !deadline.hasExpired()) {
      QThread::msleep(10);
      value = element.value();
    }
    return value;
  }
};

TEST_F(AtspiInsertionWriteTest, TheUsersSelectionIsReplacedAndAnswered) {
  AccessibleWindowProcess window(QStringLiteral("keep this"));
  ASSERT_TRUE(window.ready());
  const auto accessibility = makeAccessibilityInsertion();
  ASSERT_TRUE(window.command("focus-entry 5 4"));
  const auto field = fieldWithSelection(*accessibility, {5, 4});
  ASSERT_NE(field, nullptr) << "the entry with its selection must be found first";
  EXPECT_EQ(field->value(), QStringLiteral("keep this"));
  EXPECT_EQ(field->setSelectedText(QStringLiteral("that")), FieldWrite::written);
  EXPECT_EQ(valueOnceItIs(*field, QStringLiteral("keep that")), QStringLiteral("keep that"));
}

// The window carries the insertion out and then stops answering for longer than the bus waits:
// the write is unsettled, not refused, and the field read again once the window answers holds the
// text (once).
TEST_F(AtspiInsertionWriteTest, AnInsertionAnsweredTooLateIsUnsettledAndLands) {
  AccessibleWindowProcess window(QStringLiteral("keep"));
  ASSERT_TRUE(window.ready());
  const auto accessibility = makeAccessibilityInsertion();
  ASSERT_TRUE(window.command("focus-entry 4 0"));
  const auto field = fieldWithSelection(*accessibility, {4, 0});
  ASSERT_NE(field, nullptr) << "the entry with its caret must be found first";
  ASSERT_TRUE(window.command("freeze-on-change 3000"));
  EXPECT_EQ(field->setSelectedText(QStringLiteral(" this")), FieldWrite::unsettled);
  EXPECT_EQ(valueOnceItIs(*field, QStringLiteral("keep this")), QStringLiteral("keep this"));
}

}  // namespace
}  // namespace pellumar::platform
