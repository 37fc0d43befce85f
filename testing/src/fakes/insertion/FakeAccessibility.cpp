/*
 * Plays a text field whose writes can succeed, be refused, or time out and land later. A timed-out
 * write is parked, and the next read or write applies it before doing its own work. Flags choose
 * which of these happens.
 */
#include "pellumar/testing/fakes/insertion/FakeAccessibility.h"

namespace pellumar::testing {

using platform::FieldWrite;

std::optional<QString> FakeAccessibleElement::value() {
  ++reads;
  settleLateWrite();
  if (unreadableAfterWrite && written_) return std::nullopt;
  return text;
}

std::optional<TextRange> FakeAccessibleElement::selectedRange() {
  settleLateWrite();
  return selection;
}

void FakeAccessibleElement::settleLateWrite() {
  // Emptying late_ first makes a parked write land once only.
  const auto late = std::exchange(late_, std::nullopt);
  if (!late) return;
  // Only setSelectedRange() parks a range, and it does so with LateWrite::nothing, so the text
  // stays as it was.
  if (lateRange_) selection = *std::exchange(lateRange_, std::nullopt);
  if (*late != LateWrite::nothing) replaceSelection(lateText_, *late == LateWrite::deletesOnly);
}

void FakeAccessibleElement::replaceSelection(const QString& replacement, bool deleteOnly) {
  if (!text || !selection) return;
  const QString put = deleteOnly ? QString() : replacement;
  *text = text->left(selection->location) + put + text->mid(selection->location + selection->length);
  // Replacing {1, 3} of "hello" with "u" gives "huo" and an empty selection at 2; deleting only
  // gives "ho" and 1.
  selection = TextRange{selection->location + put.size(), 0};
}

FieldWrite FakeAccessibleElement::setSelectedRange(TextRange range) {
  ++settings;
  settleLateWrite();
  written_ = true;
  if (rangeTimesOut) {
    // Set by the time the field answers again.
    late_ = LateWrite::nothing;
    lateRange_ = range;
    return FieldWrite::unsettled;
  }
  if (refusesRange) return FieldWrite::untouched;
  selection = range;
  return FieldWrite::written;
}

FieldWrite FakeAccessibleElement::setSelectedText(const QString& replacement) {
  ++settings;
  settleLateWrite();
  setOn = QThread::currentThread();
  // Set before the outcome is known, so unreadableAfterWrite also takes effect after a refused
  // write.
  written_ = true;
  if (textTimesOut) {
    late_ = lateWrite;
    lateText_ = replacement;
    return FieldWrite::unsettled;
  }
  if (ignoresText) return FieldWrite::written;
  if (refusesText || !text || !selection) return FieldWrite::untouched;
  replaceSelection(replacement, false);
  return failsAfterTakingText ? FieldWrite::unsettled : FieldWrite::written;
}

}  // namespace pellumar::testing
