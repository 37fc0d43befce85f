/*
 * Checks how focus is brought back to a target process, using a fake window system that counts
 * activation requests. Each row sets who is in front and whether a request works, then compares
 * both the answer and the number of requests. A separate test cancels the wait from inside the
 * request.
 */
#include <gtest/gtest.h>

#include "pellumar/runtime/insertion/TargetFocus.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/insertion/FakeTargetWindow.h"

namespace pellumar {
namespace {

struct FocusCase {
  const char* name;
  std::optional<qint64> target;
  double timeout;
  // Asks for activation even when the target is already in front: one request instead of none.
  bool force;
  bool comesToFront;  // an activation request brings the target forward
  bool expected;
  int activations;
};

TEST(TargetFocus, BringsTheTargetBackOrSaysItCouldNot) {
  // The last four rows must fail without a single request, although a request would have
  // succeeded, so the arguments are refused before anything is tried.
  const std::vector<FocusCase> cases = {
      {"already in front", 42, 1.5, false, false, true, 0},
      {"already in front, forced", 42, 1.5, true, false, true, 1},
      {"comes forward", 7, 1.5, false, true, true, 1},
      {"never comes forward", 7, 0.2, false, false, false, 1},
      {"no timeout", 7, 0.0, false, true, false, 0},
      {"endless timeout", 7, INFINITY, false, true, false, 0},
      {"no target", std::nullopt, 1.5, false, true, false, 0},
      {"bad target", 0, 1.5, false, true, false, 0},
  };
  QObject context;
  for (const auto& row : cases) {
    testing::FakeTargetWindow windows;
    windows.active = platform::TargetApplication{42, QStringLiteral("front"), std::nullopt};
    if (row.comesToFront) {
      windows.onActivation = [&](qint64 pid) { windows.active->processId = pid; };
    }
    const bool result = pellumar::testing::waitForResult(TargetFocus::restore(
        row.target, row.timeout, row.force, 40, [&] { return windows.frontmostProcess(); },
        [&](qint64 pid) { windows.requestActivation(pid); }, std::stop_token(), &context));
    EXPECT_EQ(result, row.expected) << row.name;
    EXPECT_EQ(windows.activationRequests, row.activations) << row.name;
  }
}

TEST(TargetFocus, ACancelEndsTheWait) {
  QObject context;
  std::stop_source stop;
  testing::FakeTargetWindow windows;
  // Nothing brings process 7 forward, and the stop comes from the activation request itself, so
  // the wait ends by the cancel and not by the long timeout.
  auto future = TargetFocus::restore(7, 30.0, false, 0, [&] { return windows.frontmostProcess(); },
                                     [&](qint64) { stop.request_stop(); }, stop.get_token(), &context);
  EXPECT_FALSE(pellumar::testing::waitForResult(future));
}

}  // namespace
}  // namespace pellumar
