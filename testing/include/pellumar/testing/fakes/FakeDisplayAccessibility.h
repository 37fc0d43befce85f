#pragma once

#include "pellumar/platform/desktop/DisplayAccessibility.h"

namespace pellumar::platform {

// Display accessibility settings a test sets by hand; a change is signalled as the desktop's is.
class FakeDisplayAccessibility final : public DisplayAccessibility {
 public:
  FakeDisplayAccessibility(bool increasedContrast = false, bool reduceMotion = false)
      : increasedContrast_(increasedContrast), reduceMotion_(reduceMotion) {}

  bool increasedContrast() const override { return increasedContrast_; }
  bool reduceMotion() const override { return reduceMotion_; }

  void setIncreasedContrast(bool on) {
    if (on == increasedContrast_) return;
    increasedContrast_ = on;
    emit increasedContrastChanged(on);
  }
  void setReduceMotion(bool on) {
    if (on == reduceMotion_) return;
    reduceMotion_ = on;
    emit reduceMotionChanged(on);
  }

 private:
  bool increasedContrast_;
  bool reduceMotion_;
};

}  // namespace pellumar::platform
