#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "atspi/AtspiTextCalls.h"
#include "pellumar/platform/insertion/AccessibilityInsertion.h"

namespace pellumar::platform::atspi {

// The focused field's text as the inserter reads and writes it, over its text calls: UTF-16
// offsets outside, characters on the bus. Every call's error is read. A read that fails is "not
// known", never a guess (a selection count that timed out is not "no selection"); a write answers
// whether it took, changed nothing, or may have changed the field without saying so.
// Not safe for two threads at once: the caller holds the libatspi lock around each operation.
class AtspiTextField {
 public:
  explicit AtspiTextField(std::unique_ptr<AtspiTextCalls> calls);

  std::optional<QString> value();
  std::optional<TextRange> selectedRange();
  FieldWrite setSelectedRange(TextRange range);
  // Deletes the range chosen last (or the selection read now) and inserts the text there.
  FieldWrite setSelectedText(const QString& replacement);

 private:
  std::unique_ptr<AtspiTextCalls> calls_;
  // The range the last setSelectedRange asked for: fields that keep no selection of their own
  // still get the replacement in the right place.
  std::optional<TextRange> chosen_;
};

// AT-SPI counts characters (code points); the inserter counts UTF-16 code units.
qsizetype toUtf16(const QString& text, int characters);
int toCharacters(const QString& text, qsizetype units);

}  // namespace pellumar::platform::atspi
