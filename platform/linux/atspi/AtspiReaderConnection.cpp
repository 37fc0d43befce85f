#include "atspi/AtspiReaderConnection.h"

#include "atspi/AtspiSession.h"

namespace pellumar::platform {

AtspiReaderConnection::AtspiReaderConnection(std::chrono::milliseconds timeout)
    : timeout_(timeout) {
  atspi::ensureAtspiSession();
}

bool AtspiReaderConnection::available() const { return atspi::ensureAtspiSession(); }

std::unique_lock<std::recursive_mutex> AtspiReaderConnection::lock() const { return atspi::lockAtspi(timeout_); }

}  // namespace pellumar::platform
