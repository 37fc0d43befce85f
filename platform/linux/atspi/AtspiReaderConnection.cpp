#include "atspi/AtspiReaderConnection.h"

#include "atspi/AtspiSession.h"

namespace pellumar::platform {

// The bus is joined by the first read, on the reader's thread: the reader is made on the main
// thread, and finding the bus may wait a second on the session bus.
AtspiReaderConnection::AtspiReaderConnection(std::chrono::milliseconds timeout) : timeout_(timeout) {}

bool AtspiReaderConnection::available() const { return atspi::ensureAtspiSession(); }

std::unique_lock<std::recursive_mutex> AtspiReaderConnection::lock() const { return atspi::lockAtspi(timeout_); }

}  // namespace pellumar::platform
