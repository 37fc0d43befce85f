#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "pellumar/core/text/formatting/polish/PolishCache.h"
#include "pellumar/platform/time/BootTimeClock.h"
#include "pellumar/testing/QtPrinters.h"
#include "pellumar/testing/WaitFor.h"

namespace pellumar {
namespace cachetest {

using Entry = PolishCache::Entry;

// A computation held until the test lets it go, counting how often it ran.
struct HeldComputation {
  std::mutex mutex;
  std::condition_variable changed;
  bool released = false;
  std::atomic<int> runs = 0;

  PolishCache::Compute compute(Entry entry) {
    return [this, entry] {
      ++runs;
      std::unique_lock lock(mutex);
      changed.wait(lock, [this] { return released; });
      return entry;
    };
  }
  void release() {
    {
      std::lock_guard lock(mutex);
      released = true;
    }
    changed.notify_all();
  }
};

TEST(PolishCache, TwoCallersOfOneKeyShareOneComputation) {
  PolishCache cache;
  HeldComputation held;
  const Entry polished{"Polished.", true, false};
  auto first = cache.value("piece", false, held.compute(polished));
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return held.runs == 1; }, 10'000));
  EXPECT_TRUE(cache.isKnown("piece").result()) << "a running polish is known";
  EXPECT_EQ(cache.entry("piece").result(), std::nullopt) << "but has no entry yet";
  auto second = cache.value("piece", true, held.compute({"Other.", false, true}));
  EXPECT_EQ(cache.hits().result(), 1) << "the second caller joined the running polish";
  held.release();
  EXPECT_EQ(PolishCache::awaited(first), polished);
  EXPECT_EQ(PolishCache::awaited(second), polished);
  EXPECT_EQ(held.runs, 1);
  EXPECT_EQ(cache.entry("piece").result(), polished);

  // A finished key is served as it is; an uncounted lookup adds no hit.
  EXPECT_EQ(PolishCache::awaited(cache.value("piece", false, held.compute({"Again.", false, false}))), polished);
  EXPECT_EQ(cache.hits().result(), 1);
  EXPECT_EQ(PolishCache::awaited(cache.value("piece", true, held.compute({"Again.", false, false}))), polished);
  EXPECT_EQ(cache.hits().result(), 2);
  EXPECT_EQ(held.runs, 1);
  EXPECT_FALSE(cache.isKnown("another piece").result());
}

// Callers from many threads at once: still one computation a key.
TEST(PolishCache, ConcurrentCallersFromManyThreadsComputeEachKeyOnce) {
  PolishCache cache;
  std::atomic<int> runs = 0;
  std::vector<std::thread> callers;
  std::atomic<int> wrong = 0;
  for (int t = 0; t < 8; ++t) {
    callers.emplace_back([&, t] {
      for (int k = 0; k < 20; ++k) {
        const QString key = QStringLiteral("piece %1").arg(k);
        const Entry got = *PolishCache::awaited(cache.value(key, t % 2 == 0, [&runs, key] {
          ++runs;
          return Entry{key.toUpper(), true, false};
        }));
        if (got.text != key.toUpper()) ++wrong;
      }
    });
  }
  for (auto& caller : callers) caller.join();
  EXPECT_EQ(runs, 20);
  EXPECT_EQ(wrong, 0);
}

// A caller that may wait only so long gives up on a polish still running; the polish goes on and
// its entry is kept.
TEST(PolishCache, AWaitWithinATimeGivesUpButTheComputationIsStillStored) {
  PolishCache cache;
  HeldComputation held;
  const platform::BootTimeClock clock;
  EXPECT_EQ(PolishCache::awaitedWithin(cache.value("piece", true, held.compute({"Late.", true, false})), 0.05, clock),
            std::nullopt);
  held.release();
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return cache.entry("piece").result().has_value(); }, 10'000));
  EXPECT_EQ(PolishCache::awaitedWithin(cache.value("piece", true, held.compute({})), 5.0, clock), (Entry{"Late.", true, false}));
}

// A long dictation cancelled while its pieces are still asked for: the lookups posted just before
// the cache ends still reach the actor as it ends, and each that starts a computation must have it
// waited for and answered before the cache is gone. Every future is finished once the cache is:
// with its entry when its polish ran, cancelled when none started; none is left waiting on an
// actor already deleted.
TEST(PolishCache, LookupsPostedJustBeforeTheEndAreAnsweredOrCancelledByIt) {
  constexpr int pieces = 2000;
  std::atomic<int> runs = 0;
  std::vector<QFuture<Entry>> futures;
  futures.reserve(pieces);
  {
    PolishCache cache;
    for (int piece = 0; piece < pieces; ++piece) {
      const QString key = QStringLiteral("piece %1").arg(piece);
      futures.push_back(cache.value(key, false, [&runs, key] {
        ++runs;
        return Entry{key, true, false};
      }));
    }
  }
  const int ranWhenEnded = runs;
  int answered = 0;
  for (int piece = 0; piece < pieces; ++piece) {
    ASSERT_TRUE(futures[piece].isFinished()) << "piece " << piece << " still waits after the cache ended";
    if (futures[piece].isCanceled() || futures[piece].resultCount() == 0) continue;
    EXPECT_EQ(futures[piece].result(), (Entry{QStringLiteral("piece %1").arg(piece), true, false}));
    ++answered;
  }
  EXPECT_EQ(answered, ranWhenEnded) << "every polish that ran was answered, and only those";
}

}  // namespace cachetest
}  // namespace pellumar
