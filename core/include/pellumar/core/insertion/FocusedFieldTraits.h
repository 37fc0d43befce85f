#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace pellumar {

// What the accessibility interface tells about the focused field, as the destination classifier
// and the field continuation need it. Role and subrole use the platform-neutral names
// "AXTextField", "AXTextArea", "AXSearchField", "AXSecureTextField".
struct FocusedFieldTraits {
  std::optional<QString> role;
  std::optional<QString> subrole;
  std::optional<QString> roleDescription;
  std::optional<QString> placeholder;
  QStringList domClasses;
  // At most the last 1,500 UTF-16 code units before the caret.
  QString textBeforeCursor;

  friend bool operator==(const FocusedFieldTraits&, const FocusedFieldTraits&) = default;
};

}  // namespace pellumar
