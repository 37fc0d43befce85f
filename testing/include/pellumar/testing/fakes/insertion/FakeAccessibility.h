#pragma once

#include <QThread>
#include <atomic>
#include <functional>

#include "pellumar/platform/insertion/AccessibilityInsertion.h"

namespace pellumar::testing {

// A focused text field that behaves as the test says: it can ignore a setting, refuse it, take it
// and still report a failure, or give no answer in time (as a frozen application) and carry the
// write out, in part or not at all, by the time it answers the next read.
class FakeAccessibleElement final : public platform::AccessibleElement {
 public:
  // What an application that did not answer a write in time has done with it by its next answer.
  enum class LateWrite { lands, deletesOnly, nothing };

  std::optional<QString> role() override { return roleName; }
  std::optional<QString> subrole() override { return subroleName; }
  bool isWebContent() override { return web; }
  std::optional<qint64> processId() override { return pid; }
  std::optional<QString> value() override;
  std::optional<TextRange> selectedRange() override;
  platform::FieldWrite setSelectedRange(TextRange range) override;
  platform::FieldWrite setSelectedText(const QString& replacement) override;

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
  // The text's write (or the range's) gets no answer in time: it is carried out as `lateWrite`
  // says before the field answers anything again.
  bool textTimesOut = false;
  bool rangeTimesOut = false;
  LateWrite lateWrite = LateWrite::lands;
  // After a write, the field's value cannot be read any more (every read times out).
  bool unreadableAfterWrite = false;
  int reads = 0;
  int settings = 0;
  // The thread the text was last set on.
  std::atomic<QThread*> setOn = nullptr;

 private:
  // Carries out what a write left undone before this answer, as an application that answers in
  // order does.
  void settleLateWrite();
  void replaceSelection(const QString& replacement, bool deleteOnly);
  std::optional<LateWrite> late_;
  QString lateText_;
  std::optional<TextRange> lateRange_;
  bool written_ = false;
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
