#include "atspi/AtspiSession.h"

#include <mutex>

#include <atspi/atspi.h>

namespace pellumar::platform::atspi {

bool ensureAtspiSession() {
  static std::once_flag once;
  static bool joined = false;
  std::call_once(once, [] {
    // 1 means an earlier caller of this process joined already.
    const int status = atspi_init();
    joined = status == 0 || status == 1;
  });
  return joined;
}

}  // namespace pellumar::platform::atspi
