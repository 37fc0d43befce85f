#pragma once

#include <QRect>

#include "pellumar/platform/overlay/PointerZone.h"

namespace pellumar::testing {

// A pointer zone the test moves the pointer through by hand with `enter()` and `exit()`.
class FakePointerZone final : public platform::PointerZone {
 public:
  explicit FakePointerZone(const QRect& geometry) : geometry_(geometry) {}

  QRect geometry() const override { return geometry_; }
  void orderFront() override { inFront = true; }
  void orderOut() override { inFront = false; }
  quintptr nativeId() const override { return 0; }

  void enter() { emit entered(); }
  void exit() { emit exited(); }

  bool inFront = false;

 private:
  QRect geometry_;
};

}  // namespace pellumar::testing
