#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "pellumar/core/insertion/TextInsertionRules.h"

namespace pellumar::platform {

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
  virtual std::optional<TextRange> selectedRange() = 0;
  virtual bool setSelectedRange(TextRange range) = 0;
  // Replaces the selection (or inserts at the caret) with the text.
  virtual bool setSelectedText(const QString& text) = 0;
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
