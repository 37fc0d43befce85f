/*
 * Builds ladders of encoder windows of different lengths over the small generated 110M model and
 * checks which of them are loaded at the start and which give way later. Every use stamps a rung
 * with a number from a common clock, and when the policy's limit is reached those numbers, the
 * long-audio rung's special standing and an optional protected rung decide what is unloaded. The
 * model is loaded once and shared by the whole program, while each test has its own temporary
 * cache folder. The last tests cover the load lock's file and prepare, which starts from a model
 * folder instead of a loaded model.
 */
#include "pellumar/parakeetruntime/windows/ParakeetWindowRungs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "pellumar/parakeetruntime/cache/DecoderWeights.h"
#include "pellumar/parakeetruntime/windows/LoadLock.h"
#include "support/FailureText.h"
#include "support/Tiny110M.h"

namespace pellumar::parakeetruntime {
namespace rungstest {

using testsupport::messageOf;
using testsupport::windowsOf;
using Policy = ParakeetWindowRungs::Policy;

// Gives null when the model or the ladder cannot be made, so callers must assert the result before
// using it. longAudio is the sample count of the window meant for long audio, not an index.
std::unique_ptr<ParakeetWindowRungs> buildRungs(std::initializer_list<int64_t> samples, int64_t longAudio, const Policy& policy,
                                                const QString& cache) {
  auto model = testsupport::tiny110MModel();
  if (!model) return nullptr;
  auto rungs = ParakeetWindowRungs::build(model, windowsOf(samples), longAudio, policy, cache);
  // An EXPECT, because a failing ASSERT returns without a value and cannot be used in a function
  // that returns one.
  EXPECT_TRUE(rungs) << (rungs ? "" : messageOf(rungs.error()).toStdString());
  return rungs ? std::move(rungs).value() : nullptr;
}

struct ConstructionCase {
  const char* name;
  std::vector<int64_t> windows;
  // In order: how many windows may be loaded, the preferred short window in seconds, and the CTC
  // long window in samples.
  Policy policy;
  std::vector<double> loaded;
};

class RungConstruction : public ::testing::TestWithParam<ConstructionCase> {};

// The four-window ladder, long audio on 10 s, unless the case says otherwise.
TEST_P(RungConstruction, LoadsWhatThePolicyNames) {
  const auto& c = GetParam();
  // Declared before the rungs and so destroyed after them, which keeps the cache folder in place
  // for as long as they exist.
  QTemporaryDir cache;
  auto model = testsupport::tiny110MModel();
  ASSERT_TRUE(model);
  std::vector<ParakeetTdtCtc110M::Window> windows;
  // Built by hand because windowsOf takes only an initializer list. The names here carry samples,
  // such as w64000, where windowsOf would give w4.
  for (const int64_t samples : c.windows) windows.push_back({QStringLiteral("w%1").arg(samples), samples / 16000.0, samples});
  auto rungs = ParakeetWindowRungs::build(model, windows, 160000, c.policy, cache.path());
  ASSERT_TRUE(rungs) << messageOf(rungs.error()).toStdString();
  EXPECT_EQ(rungs.value()->loadedWindowSeconds(), c.loaded);
  // This also holds for the case with a CTC long window: the 20 s rung is loaded there, yet the
  // long rung is still the 10 s one.
  EXPECT_EQ(rungs.value()->rungs()[rungs.value()->longRungIndex()].samples, 160000);
  // The next use is numbered above every initial one.
  EXPECT_EQ(rungs.value()->useClock(), c.windows.size());
}

// The preferred short window must match exactly: without a 4 s window, the 6 s one is not loaded
// in its place. With a limit of one, the long window takes precedence over the short one.
INSTANTIATE_TEST_SUITE_P(
    Policies, RungConstruction,
    ::testing::Values(
        ConstructionCase{"LongAndPreferredShort", {64000, 96000, 160000, 320000}, {4, 4.0, std::nullopt}, {4.0, 10.0}},
        ConstructionCase{"OneWindowMayBeLoaded", {64000, 96000, 160000, 320000}, {1, 4.0, std::nullopt}, {10.0}},
        ConstructionCase{"NoWindowOfExactlyFourSeconds", {96000, 160000, 320000}, {4, 4.0, std::nullopt}, {10.0}},
        ConstructionCase{"NoPreferredShortWindow", {64000, 96000, 160000}, {4, std::nullopt, std::nullopt}, {10.0}},
        ConstructionCase{"CtcLongWindowInsteadOfLongAudio", {64000, 96000, 160000, 320000}, {4, 4.0, 320000}, {4.0, 20.0}},
        // Windows listed out of order are kept ascending.
        ConstructionCase{"UnorderedWindows", {320000, 64000, 160000}, {4, 4.0, std::nullopt}, {4.0, 10.0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParakeetWindowRungs, InitialUsesAreNumberedByPosition) {
  QTemporaryDir cache;
  auto rungs = buildRungs({64000, 96000, 160000}, 160000, {4, 4.0, std::nullopt}, cache.path());
  ASSERT_TRUE(rungs);
  EXPECT_EQ(rungs->rungs()[2].lastUse, 1u);  // the long-audio rung first
  EXPECT_EQ(rungs->rungs()[0].lastUse, 2u);
  // Zero marks a rung that was not loaded at construction.
  EXPECT_EQ(rungs->rungs()[1].lastUse, 0u);
}

TEST(ParakeetWindowRungs, AThirdRungUnloadsTheLeastRecentlyUsedAndTheLongRungLast) {
  QTemporaryDir cache;
  // Loaded after construction: 10 s (long audio, use 1) and 4 s (use 2).
  auto rungs = buildRungs({64000, 96000, 160000}, 160000, {2, 4.0, std::nullopt}, cache.path());
  ASSERT_TRUE(rungs);
  ASSERT_EQ(rungs->loadedWindowSeconds(), (std::vector<double>{4.0, 10.0}));
  // The long-audio rung is the least recently used, but the 4 s rung gives way first.
  ASSERT_TRUE(rungs->ensureLoaded(1));
  EXPECT_EQ(rungs->loadedWindowSeconds(), (std::vector<double>{6.0, 10.0}));
  // The 6 s rung has now been used more recently than the 10 s one and still gives way, so the
  // long rung's standing outweighs the order of use.
  ASSERT_TRUE(rungs->ensureLoaded(0));
  EXPECT_EQ(rungs->loadedWindowSeconds(), (std::vector<double>{4.0, 10.0}));
  EXPECT_EQ(rungs->rungs()[0].lastUse, rungs->useClock());
}

TEST(ParakeetWindowRungs, TheLeastRecentlyUsedOfSeveralGivesWay) {
  QTemporaryDir cache;
  auto rungs = buildRungs({64000, 96000, 128000, 160000}, 160000, {3, 4.0, std::nullopt}, cache.path());
  ASSERT_TRUE(rungs);
  ASSERT_TRUE(rungs->ensureLoaded(1));  // 4 s, 6 s and 10 s loaded
  // Without this use the 4 s rung would still carry its initial number, 2, and would be the one to
  // go when 8 s is loaded.
  ASSERT_TRUE(rungs->ensureLoaded(0));  // 4 s used after 6 s
  ASSERT_TRUE(rungs->ensureLoaded(2));  // 8 s: 6 s gives way
  EXPECT_EQ(rungs->loadedWindowSeconds(), (std::vector<double>{4.0, 8.0, 10.0}));
}

TEST(ParakeetWindowRungs, ProtectingTheShortRungUnloadsTheLongRung) {
  QTemporaryDir cache;
  auto rungs = buildRungs({64000, 96000, 160000}, 160000, {2, 4.0, std::nullopt}, cache.path());
  ASSERT_TRUE(rungs);
  // The second argument is the index of a rung that must stay. With 4 s protected and room for
  // two, only the long rung is left to unload.
  ASSERT_TRUE(rungs->ensureLoaded(1, 0));
  EXPECT_EQ(rungs->loadedWindowSeconds(), (std::vector<double>{4.0, 6.0}));
}

TEST(ParakeetWindowRungs, WithOneLoadedWindowTheProtectedRungStaysBesideTheNewOne) {
  QTemporaryDir cache;
  auto rungs = buildRungs({64000, 160000}, 160000, {1, 4.0, std::nullopt}, cache.path());
  ASSERT_TRUE(rungs);
  // Protection outweighs the limit: two rungs end up loaded although the policy allows one.
  ASSERT_TRUE(rungs->ensureLoaded(0, 1));
  EXPECT_EQ(rungs->loadedWindowSeconds(), (std::vector<double>{4.0, 10.0}));
}

TEST(ParakeetWindowRungs, UsingALoadedRungOnlyMarksItUsed) {
  QTemporaryDir cache;
  auto rungs = buildRungs({64000, 96000, 160000}, 160000, {2, 4.0, std::nullopt}, cache.path());
  ASSERT_TRUE(rungs);
  // The same address afterwards shows that the state was kept and not loaded again.
  const ParakeetWindowState* before = rungs->rungs()[0].state.get();
  ASSERT_TRUE(rungs->ensureLoaded(0));
  EXPECT_EQ(rungs->rungs()[0].state.get(), before);
  // Three windows start the clock at 3, and this use advances it to 4 before stamping the rung.
  EXPECT_EQ(rungs->rungs()[0].lastUse, 4u);
  EXPECT_EQ(rungs->loadedWindowSeconds(), (std::vector<double>{4.0, 10.0}));
}

TEST(ParakeetWindowRungs, ALockFileThatCannotBeOpenedMeansLoadingWithoutTheLock) {
  QTemporaryDir dir;
  // A cache folder below a regular file can be neither made nor written, even by the superuser.
  QFile blocker(dir.filePath("file"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const QString cache = dir.filePath("file/cache");
  // Confirms the premise first. The lock object is a temporary that is gone at the end of this
  // statement, so it plays no part in the build below.
  EXPECT_FALSE(LoadLock(cache).held());
  auto rungs = buildRungs({64000, 160000}, 160000, {2, 4.0, std::nullopt}, cache);
  ASSERT_TRUE(rungs);
  EXPECT_EQ(rungs->loadedWindowSeconds(), (std::vector<double>{4.0, 10.0}));
}

TEST(ParakeetWindowRungs, TheLoadLockFileIsMadeInTheCacheFolderAndKept) {
  QTemporaryDir dir;
  // Neither level exists yet, so both folders have to be made on the way to the lock file.
  const QString cache = dir.filePath("deep/cache");
  auto rungs = buildRungs({64000, 160000}, 160000, {2, 4.0, std::nullopt}, cache);
  ASSERT_TRUE(rungs);
  EXPECT_TRUE(QFileInfo(QDir(cache).filePath(".load.lock")).isFile());
}

TEST(ParakeetWindowRungs, AnInvalidLimitIsRefused) {
  QTemporaryDir cache;
  // Calls build directly because buildRungs would record the expected refusal as a test failure.
  // The windows are valid, so the limit of 0 is the only reason to refuse.
  auto rungs = ParakeetWindowRungs::build(testsupport::tiny110MModel(), windowsOf({64000, 160000}), 160000, {0, 4.0, std::nullopt},
                                          cache.path());
  ASSERT_FALSE(rungs);
  EXPECT_EQ(messageOf(rungs.error()), "Invalid window loading policy");
}

TEST(ParakeetWindowRungs, PrepareLoadsThePolicysRungsAndDerivesTheDecoderWeights) {
  QTemporaryDir dir;
  const QString folder = dir.filePath("folder");
  // The long-audio name must be one that windowsOf produces: 160000 / 16000 gives w10.
  ASSERT_TRUE(testsupport::write110MFolderWithWindows(folder, {64000, 96000, 160000}, "w10"));
  const QString cache = dir.filePath("cache");
  auto loaded = ParakeetWindowRungs::prepare(folder, false, cache);
  ASSERT_TRUE(loaded) << messageOf(loaded.error()).toStdString();
  EXPECT_EQ(loaded.value(), (std::vector<double>{4.0, 10.0}));
  // The folder's name has a varying part after the prefix, so it is found by pattern, and there
  // must be exactly one.
  const QStringList entries = QDir(cache).entryList({"TdtDecoder-*"}, QDir::Dirs);
  ASSERT_EQ(entries.size(), 1);
  EXPECT_TRUE(QFileInfo(QDir(QDir(cache).filePath(entries.front())).filePath(DecoderWeights::tdtDecoderFile)).isFile());
}

TEST(ParakeetWindowRungs, PrepareInCtcOnlyModeDerivesNothing) {
  QTemporaryDir dir;
  const QString cache = dir.filePath("cache");
  // The flag for CTC-only mode changes only the derived weights: the same two windows are loaded
  // as in the test above.
  auto loaded = ParakeetWindowRungs::prepare(testsupport::tiny110MFolder(), true, cache);
  ASSERT_TRUE(loaded) << messageOf(loaded.error()).toStdString();
  EXPECT_EQ(loaded.value(), (std::vector<double>{4.0, 10.0}));
  EXPECT_TRUE(QDir(cache).entryList({"TdtDecoder-*"}, QDir::Dirs).isEmpty());
}

TEST(ParakeetWindowRungs, PrepareFailsAsConstructionDoes) {
  QTemporaryDir dir;
  // The folder does not exist, so this fails on reading it, before any window is loaded.
  auto loaded = ParakeetWindowRungs::prepare(dir.filePath("nothing-here"), false, dir.filePath("cache"));
  ASSERT_FALSE(loaded);
  EXPECT_EQ(parakeetError(loaded.error()), nullptr);  // the missing config.json, passed on
}

}  // namespace rungstest
}  // namespace pellumar::parakeetruntime
