#pragma once

#include <memory>

#include "atspi/AtspiTextCalls.h"

typedef struct _AtspiAccessible AtspiAccessible;

namespace pellumar::platform::atspi {

// The text calls of `accessible` through libatspi, each with its GError read. The caller holds the
// libatspi lock for every call, and keeps `accessible` alive as long as the calls.
std::unique_ptr<AtspiTextCalls> makeLibatspiTextCalls(AtspiAccessible* accessible);

}  // namespace pellumar::platform::atspi
