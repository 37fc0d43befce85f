// The meta-object code of DisplayAccessibility, an interface with no source of its own, compiled by
// itself (platform/CMakeLists.txt says why).
#include "pellumar/platform/desktop/DisplayAccessibility.h"

#include "pellumar/platform/desktop/moc_DisplayAccessibility.cpp"
