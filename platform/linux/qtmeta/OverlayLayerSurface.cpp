// The meta-object code of OverlayLayerSurface, an interface with no source of its own, compiled by
// itself (platform/CMakeLists.txt says why).
#include "pellumar/platform/overlay/OverlayLayerSurface.h"

#include "pellumar/platform/overlay/moc_OverlayLayerSurface.cpp"
