// The meta-object code of PointerZone, an interface with no source of its own, compiled by
// itself (platform/CMakeLists.txt says why).
#include "pellumar/platform/overlay/PointerZone.h"

#include "pellumar/platform/overlay/moc_PointerZone.cpp"
