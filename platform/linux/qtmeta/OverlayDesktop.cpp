// The meta-object code of OverlayDesktop, an interface with no source of its own, compiled by
// itself (platform/CMakeLists.txt says why).
#include "pellumar/platform/overlay/OverlayDesktop.h"

#include "pellumar/platform/overlay/moc_OverlayDesktop.cpp"
