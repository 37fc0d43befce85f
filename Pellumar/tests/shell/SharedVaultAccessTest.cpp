/*
 * Checks how SharedVaultAccess hands one store to several callers: requests made before the first
 * answer share a single run of the opener, an opened store is kept, and a failure reaches those
 * waiting but is not kept. Opener supplies the callable and counts its runs, while each callback
 * fills its own optional slot, which waitForAnswers polls until none is empty.
 */
#include "shell/SharedVaultAccess.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <atomic>

#include "dictation/support/DictationTestDoubles.h"
#include "pellumar/testing/WaitFor.h"

namespace pellumar::app {
namespace {

using Answer = Expected<storage::DictationVault*, storage::VaultError>;

// An opener over a real store in a temporary folder that can be told to fail.
struct Opener {
  testing::TemporaryHistoryAccess folder;
  // Both are atomic so that the callable may run on another thread than the test that reads the
  // count and sets the switch.
  std::atomic<int> calls{0};
  std::atomic<bool> fails{false};

  SharedVaultAccess::Opener make() {
    // The callable keeps a pointer to this object, so an Opener has to outlive the access using
    // it; the tests declare it first for that reason.
    return [this]() -> SharedVaultAccess::Opened {
      ++calls;
      if (fails) return unexpected(storage::VaultError(storage::DictationVaultError{}));
      return storage::DictationVault::open(
          folder.dir.path() + QStringLiteral("/Data/Pellumar.sqlite"), folder.dir.path() + QStringLiteral("/Recovery"),
          std::nullopt,
          std::make_shared<storage::KeychainVaultKeyProvider>(folder.keychain, QStringLiteral("com.pellumar.app.tests"),
                                                              QStringLiteral("history")));
    };
  }
};

// A fatal assertion leaves only this helper, not the test that called it, so callers check their
// slots again before dereferencing them.
void waitForAnswers(const std::vector<std::optional<Answer>>& answers) {
  ASSERT_TRUE(pellumar::testing::waitUntil([&] {
    for (const auto& answer : answers)
      if (!answer) return false;
    return true;
  }, 10'000));
}

TEST(SharedVaultAccess, TwoCallersAtLaunchShareOneOpeningAndGetTheSameStore) {
  Opener opener;
  SharedVaultAccess access(opener.make());
  std::vector<std::optional<Answer>> answers(2);
  access.resolveVault([&](Answer answer) { answers[0] = answer; });
  access.resolveVault([&](Answer answer) { answers[1] = answer; });
  waitForAnswers(answers);
  ASSERT_TRUE(answers[0] && answers[1]);
  ASSERT_TRUE(answers[0]->hasValue());
  ASSERT_TRUE(answers[1]->hasValue());
  // The first star unwraps the optional and the second the Expected, so this compares store
  // addresses.
  EXPECT_EQ(**answers[0], **answers[1]);
  EXPECT_EQ(opener.calls, 1);
  EXPECT_EQ(access.openVault(), **answers[0]);

  // Once open, later callers get it without a new opening.
  std::vector<std::optional<Answer>> later(1);
  access.resolveVault([&](Answer answer) { later[0] = answer; });
  waitForAnswers(later);
  ASSERT_TRUE(later[0] && later[0]->hasValue());
  EXPECT_EQ(**later[0], **answers[0]);
  EXPECT_EQ(opener.calls, 1);
}

TEST(SharedVaultAccess, AFailedOpeningReachesEveryWaitingCallerAndIsNotKept) {
  Opener opener;
  opener.fails = true;
  SharedVaultAccess access(opener.make());
  std::vector<std::optional<Answer>> answers(2);
  access.resolveVault([&](Answer answer) { answers[0] = answer; });
  access.resolveVault([&](Answer answer) { answers[1] = answer; });
  waitForAnswers(answers);
  ASSERT_TRUE(answers[0] && answers[1]);
  EXPECT_FALSE(answers[0]->hasValue());
  EXPECT_FALSE(answers[1]->hasValue());
  EXPECT_EQ(access.openVault(), nullptr);
  EXPECT_EQ(opener.calls, 1);

  // Switched only after both answers are in, so the first opening surely failed.
  opener.fails = false;
  std::vector<std::optional<Answer>> third(1);
  access.resolveVault([&](Answer answer) { third[0] = answer; });
  waitForAnswers(third);
  ASSERT_TRUE(third[0]);
  EXPECT_TRUE(third[0]->hasValue());
  EXPECT_EQ(opener.calls, 2);
}

}  // namespace
}  // namespace pellumar::app
