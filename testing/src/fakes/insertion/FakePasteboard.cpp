/*
 * Keeps the last written items in memory, and can refuse a write or accept it and lose its items.
 */
#include "pellumar/testing/fakes/insertion/FakePasteboard.h"

namespace pellumar::testing {

void FakePasteboard::write(const std::vector<Item>& items) {
  // Counts attempts, refused ones included; changes_ rises only for accepted writes, even when
  // their items are lost.
  ++writes_;
  if (refusesWrites_) return;
  items_ = losesWrites_ ? std::vector<Item>{} : items;
  {
    std::lock_guard lock(handOutsLock_);
    handOuts_.clear();
  }
  ++changes_;
}

std::optional<QString> FakePasteboard::text() const {
  if (items_.empty()) return std::nullopt;
  const auto found = items_.front().find(QStringLiteral("text/plain"));
  if (found == items_.front().end()) return std::nullopt;
  return QString::fromUtf8(found->second);
}

}  // namespace pellumar::testing
