#include "pellumar/platform/insertion/KeyboardLayout.h"

namespace pellumar::platform {

KeyboardLayoutSnapshot KeyboardLayout::current() const {
  std::lock_guard lock(mutex_);
  return snapshot_;
}

void KeyboardLayout::refresh(KeyboardLayoutReader& reader) {
  // The translation work happens before the lock is taken.
  if (auto snapshot = reader.readCurrent()) replace(std::move(*snapshot));
}

void KeyboardLayout::replace(KeyboardLayoutSnapshot snapshot) {
  std::lock_guard lock(mutex_);
  snapshot_ = std::move(snapshot);
}

std::optional<quint16> KeyboardLayout::commandKey(const QString& character) const {
  std::map<QString, quint16> commandKeys;
  {
    std::lock_guard lock(mutex_);
    commandKeys = snapshot_.commandKeys;
  }
  if (const auto found = commandKeys.find(character); found != commandKeys.end()) return found->second;
  const auto& fallback = KeyboardLayoutSnapshot::us().commandKeys;
  if (const auto found = fallback.find(character); found != fallback.end()) return found->second;
  return std::nullopt;
}

}  // namespace pellumar::platform
