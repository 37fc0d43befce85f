#pragma once

#include "pellumar/platform/desktop/DesktopAppearance.h"

namespace pellumar::platform {

// The desktop's light or dark preference as a test sets it; a change is signalled as the
// desktop's is.
class FakeDesktopAppearance final : public DesktopAppearance {
 public:
  explicit FakeDesktopAppearance(DesktopColorScheme scheme = DesktopColorScheme::noPreference) : scheme_(scheme) {}

  DesktopColorScheme colorScheme() const override { return scheme_; }

  void setColorScheme(DesktopColorScheme scheme) {
    if (scheme == scheme_) return;
    scheme_ = scheme;
    emit colorSchemeChanged(scheme);
  }

 private:
  DesktopColorScheme scheme_;
};

}  // namespace pellumar::platform
