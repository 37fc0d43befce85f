#pragma once

#include <QString>

namespace pellumar::app {

// Where one permission the settings ask about stands.
enum class PermissionStatus { allowed, notRequested, denied, restricted };

namespace PermissionStatuses {
// "allowed", "notRequested", "denied" or "restricted", as the screens compare it.
QString toString(PermissionStatus status);
}  // namespace PermissionStatuses

}  // namespace pellumar::app
