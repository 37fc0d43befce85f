#pragma once

#include <QUuid>
#include <optional>

namespace pellumar {

// Ties the result of the first-run test dictation to the attempt that started it, so that a late
// result of an earlier attempt is never shown as the test result.
struct OnboardingTestSession {
  // The running test dictation; absent while idle.
  std::optional<QUuid> id;

  // Starts a new attempt, replacing a running one.
  QUuid begin() {
    id = QUuid::createUuid();
    return *id;
  }
  bool accepts(const QUuid& candidate) const { return id && *id == candidate; }
  void end() { id.reset(); }

  friend bool operator==(const OnboardingTestSession&, const OnboardingTestSession&) = default;
};

}  // namespace pellumar
