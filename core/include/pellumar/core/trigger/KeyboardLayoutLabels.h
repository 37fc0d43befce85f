#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace pellumar {

// What the current keyboard layout prints on a key, by virtual key code. Shortcut display texts
// ask it so that a key shows what the user's keyboard says; the platform keeps the snapshot
// current and guards it with a lock of its own.
class KeyboardLayoutLabels {
 public:
  virtual ~KeyboardLayoutLabels() = default;
  // Nothing when the layout has no label for the key.
  virtual std::optional<QString> label(quint32 keyCode) const = 0;
};

}  // namespace pellumar
