#pragma once

#include <QThread>
#include <atomic>
#include <functional>

#include "pellumar/platform/insertion/AccessibilityInsertion.h"

namespace pellumar::testing {

// A focused text field that behaves as the test says: it can ignore a setting, refuse it, or
// take it and still report a failure.
class FakeAccessibleElement final : public platform::AccessibleElement {
 public:
  std::optional<QString> role() override { return roleName; }
  std::optional<QString> subrole() override { return subroleName; }
  bool isWebContent() override { return web; }
  std::optional<qint64> processId() override { return pid; }
  std::optional<QString> value() override {
    ++reads;
    return text;
  }
  std::optional<TextRange> selectedRange() override { return selection; }
  bool setSelectedRange(TextRange range) override;
  bool setSelectedText(const QString& replacement) override;

  std::optional<QString> roleName = QStringLiteral("AXTextArea");
  std::optional<QString> subroleName;
  bool web = false;
  std::optional<qint64> pid;
  std::optional<QString> text = QString();
  std::optional<TextRange> selection = TextRange{0, 0};

  bool ignoresText = false;         // answers success and changes nothing
  bool refusesText = false;         // answers failure and changes nothing
  bool failsAfterTakingText = false;  // changes the text, then answers failure
  bool refusesRange = false;
  int reads = 0;
  int settings = 0;
  // The thread the text was last set on.
  std::atomic<QThread*> setOn = nullptr;
};

class FakeAccessibility final : public platform::AccessibilityInsertion {
 public:
  bool isTrusted() override { return trusted; }
  std::shared_ptr<platform::AccessibleElement> focusedElement() override {
    if (beforeAnswer) beforeAnswer();
    return focused;
  }

  bool trusted = true;
  std::shared_ptr<FakeAccessibleElement> focused;
  // Runs before the focused element is answered, on the thread that asks: a test may hold it
  // there, as an application that does not answer holds the accessibility bus.
  std::function<void()> beforeAnswer;
};

}  // namespace pellumar::testing
