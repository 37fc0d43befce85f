#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "pellumar/core/insertion/TextInsertionRules.h"

namespace pellumar::platform {

// What a write through the accessibility bus did to the field. A call can go unanswered (the
// application is slow or frozen past the bus's timeout) and still be carried out later by the
// application, so "it did not answer" is not "it did nothing": only reading the field again tells.
enum class FieldWrite {
  // The application answered that it took every part of the write.
  written,
  // Nothing was changed: the application refused before any part took effect, or nothing was
  // sent at all (the selection to write over could not be read).
  untouched,
  // A part that changes the field went out and its answer did not come, came as an error, or came
  // after an earlier part (the deletion of the selection) had already changed the field: what the
  // field holds now is unknown until it is read again.
  unsettled,
};

// The focused text element of another application, as the accessibility bus shows it. Roles and
// subroles are named as the inserter's rules expect them: "AXTextArea" for a multi-line field,
// "AXTextField" for a single-line one and "AXComboBox"; a password field has the subrole
// "AXSecureTextField". Offsets are UTF-16 code units. Calls may block up to the bus's timeout.
class AccessibleElement {
 public:
  virtual ~AccessibleElement() = default;

  virtual std::optional<QString> role() = 0;
  virtual std::optional<QString> subrole() = 0;
  // Part of a web page.
  virtual bool isWebContent() = 0;
  virtual std::optional<qint64> processId() = 0;
  virtual std::optional<QString> value() = 0;
  // The selection, or the caret as an empty range; none when it is not known (a call that read it
  // failed or timed out): never the caret in place of a selection that could not be read.
  virtual std::optional<TextRange> selectedRange() = 0;
  virtual FieldWrite setSelectedRange(TextRange range) = 0;
  // Replaces the selection (or inserts at the caret) with the text. Nothing is written over a
  // selection that is not known.
  virtual FieldWrite setSelectedText(const QString& text) = 0;
};

class AccessibilityInsertion {
 public:
  virtual ~AccessibilityInsertion() = default;
  // Whether other applications' elements can be read and set at all. Asking may wait on the
  // accessibility bus, except on the main thread, which is told the last answer (none yet: false)
  // while the bus is asked again in the background.
  virtual bool isTrusted() = 0;
  virtual std::shared_ptr<AccessibleElement> focusedElement() = 0;
};

// AT-SPI2 on the session's accessibility bus.
std::unique_ptr<AccessibilityInsertion> makeAccessibilityInsertion();

}  // namespace pellumar::platform
