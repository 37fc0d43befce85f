#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "pellumar/platform/insertion/TextInsertionAccess.h"
#include "screens/settings/PermissionStatus.h"

namespace pellumar {
class MicrophoneCatalog;
}
namespace pellumar::platform {
class EventTapService;
class AccessibilityInsertion;
}  // namespace pellumar::platform

namespace pellumar::app {

// What the desktop allows this application, asked afresh at each call (the settings poll it once
// a second while they are open, on the main thread, so every answer is quick).
class SystemPermissions {
 public:
  enum class Panel { microphone, accessibility };

  virtual ~SystemPermissions() = default;
  // Allowed when the sound server answers and has a source to record from.
  virtual PermissionStatus microphoneStatus() = 0;
  // Whether the accessibility bus answers and this desktop lets Pellumar type into other
  // windows: on X11 the display's input extension (which the hold key needs too), on Wayland the
  // compositor's virtual keyboard, its clipboard control or the remote desktop portal's grant.
  virtual bool isAccessibilityTrusted() = 0;
  // What this desktop needs for that, in the user's words.
  virtual QString accessibilityRequirement() = 0;
  // Asks the desktop itself where it grants the access (the portal's question); false when
  // there is nothing to ask and the user turns it on in the desktop's settings.
  virtual bool requestAccessibility() = 0;
  // Opens the desktop's settings panel that turns the permission on; false when this desktop has
  // none that is known, and the page then says what to turn on.
  virtual bool openPanel(Panel panel) = 0;
};

// Over the sound server's catalogue, the accessibility service and the display's input taps;
// any of them may be absent, which denies what it answers for.
std::unique_ptr<SystemPermissions> makeDesktopSystemPermissions(std::shared_ptr<MicrophoneCatalog> microphones,
                                                                std::shared_ptr<platform::EventTapService> eventTaps);

// What the Accessibility card says this desktop needs: on X11 (no route) the input extension,
// on Wayland the accessibility bus and the way the desktop lets Pellumar type.
QString accessibilityRequirementOn(std::optional<platform::TextInsertionAccess::Route> waylandRoute);

}  // namespace pellumar::app
