#pragma once

#include <QUuid>
#include <optional>

namespace pellumar::app {

// How the first-run flow answers the start of a dictation: an ordinary dictation (no tag), the
// flow's test dictation (tagged), or a test that may not start yet (refused; the flow has been told
// why and nothing is recorded).
struct OnboardingTestStart {
  std::optional<QUuid> tag;
  bool refused = false;

  static OnboardingTestStart ordinary() { return {}; }
  static OnboardingTestStart tagged(const QUuid& tag) { return {tag, false}; }
  static OnboardingTestStart refusedStart() { return {std::nullopt, true}; }
};

}  // namespace pellumar::app
