#pragma once

#include <QString>
#include <mutex>
#include <optional>

#include "pellumar/core/insertion/KeyboardLayoutSnapshot.h"
#include "pellumar/platform/insertion/KeyboardLayoutReader.h"

namespace pellumar::platform {

// The one picture of the user's keyboard layout that the inserter, the selection capture and the
// shortcut display share. Read on any thread; refreshed on the main thread when the layout
// changes. The lock is held only to copy or replace the picture.
class KeyboardLayout {
 public:
  KeyboardLayout() = default;
  KeyboardLayout(const KeyboardLayout&) = delete;
  KeyboardLayout& operator=(const KeyboardLayout&) = delete;

  KeyboardLayoutSnapshot current() const;
  // Replaces the picture with what the reader reads; keeps it when the reader reads nothing.
  void refresh(KeyboardLayoutReader& reader);
  void replace(KeyboardLayoutSnapshot snapshot);
  // The key that gives `character` with the command modifier, else the US fallback's, else none.
  std::optional<quint16> commandKey(const QString& character) const;

 private:
  mutable std::mutex mutex_;
  KeyboardLayoutSnapshot snapshot_ = KeyboardLayoutSnapshot::us();
};

}  // namespace pellumar::platform
