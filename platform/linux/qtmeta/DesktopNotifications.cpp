// The meta-object code of DesktopNotifications, an interface with no source of its own, compiled by
// itself (platform/CMakeLists.txt says why).
#include "pellumar/platform/notifications/DesktopNotifications.h"

#include "pellumar/platform/notifications/moc_DesktopNotifications.cpp"
