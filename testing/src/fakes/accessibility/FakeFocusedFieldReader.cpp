/*
 * Hands back a preset snapshot and window context, and logs the arguments of each read. One mutex
 * guards both the presets and the logs, so a test can set or inspect them while another thread
 * reads.
 */
#include "pellumar/testing/fakes/accessibility/FakeFocusedFieldReader.h"

namespace pellumar::platform {

void FakeFocusedFieldReader::setSnapshot(const FocusedFieldSnapshot& snapshot) {
  const std::lock_guard lock(mutex_);
  snapshot_ = snapshot;
}

void FakeFocusedFieldReader::setWindowContext(const WindowContext& context) {
  const std::lock_guard lock(mutex_);
  windowContext_ = context;
}

FocusedFieldSnapshot FakeFocusedFieldReader::read(std::optional<qint64> processId) {
  const std::lock_guard lock(mutex_);
  // A missing process id is logged as it came, so the log has one entry for each read.
  readRequests_.append(processId);
  return snapshot_;
}

WindowContext FakeFocusedFieldReader::readWindowContext(std::optional<qint64> processId, qsizetype maximumNodes,
                                                        qsizetype maximumCharacters) {
  const std::lock_guard lock(mutex_);
  windowContextRequests_.append({processId, maximumNodes, maximumCharacters});
  return windowContext_;
}

// Returns a copy made under the lock, so the caller can walk it while further reads append.
QList<std::optional<qint64>> FakeFocusedFieldReader::readRequests() const {
  const std::lock_guard lock(mutex_);
  return readRequests_;
}

QList<FakeFocusedFieldReader::WindowContextRequest> FakeFocusedFieldReader::windowContextRequests() const {
  const std::lock_guard lock(mutex_);
  return windowContextRequests_;
}

}  // namespace pellumar::platform
