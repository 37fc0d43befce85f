// The meta-object code of DesktopAppearance, an interface with no source of its own, compiled by
// itself (platform/CMakeLists.txt says why).
#include "pellumar/platform/desktop/DesktopAppearance.h"

#include "pellumar/platform/desktop/moc_DesktopAppearance.cpp"
