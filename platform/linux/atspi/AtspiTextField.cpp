/*
 * Reads and replaces the selection of a text field through AtspiTextCalls, turning the bus's
 * character offsets into UTF-16 offsets and back. A replacement usually takes two steps:
 * setSelectedRange keeps the range it was asked for, and the next setSelectedText uses it up, or
 * reads the field's own selection when none is kept. Writes end as written, untouched or
 * unsettled, and the last means that the field may have changed in a way the answers do not tell.
 */
#include "atspi/AtspiTextField.h"

#include <QLoggingCategory>

#include "pellumar/core/base/Log.h"

namespace pellumar::platform::atspi {

namespace {

PELLUMAR_LOG_CATEGORY(atspiTextFieldLog, "Accessibility")

const char* callErrorName(CallError error) { return error == CallError::timedOut ? "timed out" : "failed"; }

}  // namespace

// Counts a surrogate pair as two units. An offset past the end stops at the text's length, and a
// negative one gives 0. In a text of a letter, an emoji stored as a pair and another letter,
// character 2 is unit 3.
qsizetype toUtf16(const QString& text, int characters) {
  qsizetype units = 0;
  for (int seen = 0; seen < characters && units < text.size(); ++seen) {
    units += (text.at(units).isHighSurrogate() && units + 1 < text.size()) ? 2 : 1;
  }
  return units;
}

// An offset inside a pair counts the whole pair: in the text above, unit 2 gives 2 characters, the
// same as unit 3.
int toCharacters(const QString& text, qsizetype units) {
  int characters = 0;
  for (qsizetype at = 0; at < units && at < text.size(); ++characters) {
    at += (text.at(at).isHighSurrogate() && at + 1 < text.size()) ? 2 : 1;
  }
  return characters;
}

AtspiTextField::AtspiTextField(std::unique_ptr<AtspiTextCalls> calls) : calls_(std::move(calls)) {}

// An empty field answers an empty string; nullopt is kept for a field without a text interface or
// a read that failed.
std::optional<QString> AtspiTextField::value() {
  if (!calls_->hasText()) return std::nullopt;
  auto answer = calls_->text();
  if (!answer.answered()) return std::nullopt;
  return std::move(answer.value);
}

std::optional<TextRange> AtspiTextField::selectedRange() {
  const auto content = value();
  if (!content) return std::nullopt;
  const auto count = calls_->selectionCount();
  // A count that did not come (or came as libatspi's -1) says nothing of a selection: the caret
  // would stand for a selection the user may have, and a write there would go beside it.
  if (!count.answered() || count.value < 0) return std::nullopt;
  // Only the first selection is used. Characters 2 to 3 of the letter, emoji, letter text become
  // units 3 to 4, so the range is {3, 1}.
  if (count.value > 0) {
    const auto range = calls_->selection(0);
    if (!range.answered()) return std::nullopt;
    const qsizetype start = toUtf16(*content, range.value.first);
    const qsizetype end = toUtf16(*content, range.value.second);
    if (end < start) return std::nullopt;
    return TextRange{start, end - start};
  }
  const auto caret = calls_->caretOffset();
  if (!caret.answered() || caret.value < 0) return std::nullopt;
  return TextRange{toUtf16(*content, caret.value), 0};
}

FieldWrite AtspiTextField::setSelectedRange(TextRange range) {
  // Forgotten before anything can fail, so that an early return does not leave an older range for
  // the next setSelectedText.
  chosen_.reset();
  const auto content = value();
  if (!content) return FieldWrite::untouched;
  const auto count = calls_->selectionCount();
  // Not knowing whether there is a selection, an added one would sit beside the user's.
  if (!count.answered() || count.value < 0) return FieldWrite::untouched;
  // Kept before the selection calls are made: setSelectedText uses this range even if the field
  // refuses the selection below.
  chosen_ = range;
  const int start = toCharacters(*content, range.location);
  const int end = toCharacters(*content, range.location + range.length);
  const auto settled = [](const CallAnswer<bool>& answer, bool changedBefore) {
    if (!answer.answered()) {
      qCWarning(atspiTextFieldLog, "Setting a field's selection %s: its selection is not known", callErrorName(answer.error));
      return FieldWrite::unsettled;
    }
    if (answer.value) return FieldWrite::written;
    return changedBefore ? FieldWrite::unsettled : FieldWrite::untouched;
  };
  // An empty range means placing the caret. The first selection is removed beforehand, and if the
  // caret is then refused the field has already changed, which makes the result unsettled.
  if (range.length == 0) {
    bool removed = false;
    if (count.value > 0) {
      const auto removal = calls_->removeSelection(0);
      if (!removal.answered()) return settled(removal, false);
      removed = removal.value;
    }
    return settled(calls_->setCaretOffset(start), removed);
  }
  if (count.value > 0) return settled(calls_->setSelection(0, start, end), false);
  return settled(calls_->addSelection(start, end), false);
}

FieldWrite AtspiTextField::setSelectedText(const QString& replacement) {
  // A chosen range serves one write, even one that returns early below.
  const auto chosen = std::exchange(chosen_, std::nullopt);
  if (!calls_->hasEditableText()) return FieldWrite::untouched;
  const auto content = value();
  if (!content) return FieldWrite::untouched;
  const auto range = chosen ? chosen : selectedRange();
  // Over a selection that is not known, nothing is written: the caller's fallback replaces the
  // selection in the application itself.
  if (!range) return FieldWrite::untouched;
  const int start = toCharacters(*content, range->location);
  const int end = toCharacters(*content, range->location + range->length);
  bool deleted = false;
  if (end > start) {
    const auto deletion = calls_->deleteText(start, end);
    if (!deletion.answered()) {
      qCWarning(atspiTextFieldLog, "Deleting a field's selection %s: the field may have changed", callErrorName(deletion.error));
      return FieldWrite::unsettled;
    }
    // A refused deletion ends the write here, as inserting now would put the new text beside the
    // old.
    if (!deletion.value) return FieldWrite::untouched;
    deleted = true;
  }
  // Deleting from start onwards leaves start itself in place: to replace characters 2 to 5, they
  // are deleted and the text goes in at 2.
  const auto insertion = calls_->insertText(start, replacement);
  if (!insertion.answered()) {
    qCWarning(atspiTextFieldLog, "Inserting into a field %s: the text may still land", callErrorName(insertion.error));
    return FieldWrite::unsettled;
  }
  if (insertion.value) return FieldWrite::written;
  // The selection is gone and the text refused: the field changed, though not as asked.
  return deleted ? FieldWrite::unsettled : FieldWrite::untouched;
}

}  // namespace pellumar::platform::atspi
