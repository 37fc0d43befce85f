#pragma once

#include <functional>

#include "pellumar/platform/insertion/TargetWindow.h"

namespace pellumar::testing {

// One active application, or none; activation requests are counted and may bring a process to
// the front.
class FakeTargetWindow final : public platform::TargetWindow {
 public:
  std::optional<platform::TargetApplication> activeApplication() override { return active; }
  std::optional<platform::TargetApplication> application(qint64 processId) override {
    if (active && active->processId == processId) return active;
    return std::nullopt;
  }
  std::optional<qint64> frontmostProcess() override {
    if (!active) return std::nullopt;
    return active->processId;
  }
  void requestActivation(qint64 processId) override {
    ++activationRequests;
    if (onActivation) onActivation(processId);
  }

  std::optional<platform::TargetApplication> active;
  int activationRequests = 0;
  std::function<void(qint64)> onActivation;
};

}  // namespace pellumar::testing
