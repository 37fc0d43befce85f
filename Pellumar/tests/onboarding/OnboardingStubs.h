#pragma once

#include <memory>

#include "pellumar/testing/fakes/FakePreferredLanguages.h"
#include "settings/SystemPermissions.h"

namespace pellumar::app::testing {

// Permissions the first-run tests set by hand.
class StubPermissions final : public SystemPermissions {
 public:
  PermissionStatus microphone = PermissionStatus::allowed;
  bool trusted = true;
  PermissionStatus microphoneStatus() override { return microphone; }
  bool isAccessibilityTrusted() override { return trusted; }
  bool openPanel(Panel) override { return false; }
};

// The system's languages, in English.
inline std::shared_ptr<PreferredLanguages> systemLanguages(QStringList languages) {
  return std::make_shared<platform::FakePreferredLanguages>(std::move(languages), QStringList{QStringLiteral("en")},
                                                            std::nullopt);
}

}  // namespace pellumar::app::testing
