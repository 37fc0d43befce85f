#include "crypto/RandomBytePool.h"

#include <gtest/gtest.h>

#include <QSet>
#include <algorithm>
#include <vector>

#include "pellumar/storage/crypto/SealedContexts.h"

namespace pellumar::storage {
namespace {

TEST(RandomBytePoolTest, IdsAreRandomVersionFourIdsThatNeverRepeat) {
  RandomBytePool pool;
  QSet<QUuid> seen;
  // More ids than one page of bytes holds, so that refills are crossed.
  for (int i = 0; i < 5'000; ++i) {
    const QUuid id = pool.uuid();
    ASSERT_FALSE(id.isNull());
    EXPECT_EQ(id.version(), QUuid::Random);
    EXPECT_EQ(id.variant(), QUuid::DCE);
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 5'000);
}

TEST(RandomBytePoolTest, BytesTakenAcrossARefillAreNotTheBytesBefore) {
  RandomBytePool pool;
  std::vector<unsigned char> first(4'000), second(4'000);
  ASSERT_TRUE(pool.take(first.data(), first.size()));
  ASSERT_TRUE(pool.take(second.data(), second.size()));
  EXPECT_NE(first, second);
  std::vector<unsigned char> large(10'000);
  ASSERT_TRUE(pool.take(large.data(), large.size()));
  EXPECT_NE(std::count(large.begin(), large.end(), 0), static_cast<long>(large.size()));
}

// An import writes its ids sorted, so that the id index grows in order: that holds only if the
// ids' order is the order of the text the index holds.
TEST(RandomBytePoolTest, TheOrderOfIdsIsTheOrderOfTheirStoredText) {
  RandomBytePool pool;
  std::vector<RandomBytePool::UuidBytes> ids;
  for (int i = 0; i < 2'000; ++i) ids.push_back(pool.uuidBytes());
  std::sort(ids.begin(), ids.end());
  for (std::size_t i = 1; i < ids.size(); ++i) {
    ASSERT_LT(SealedContexts::upperText(RandomBytePool::uuidOf(ids[i - 1])),
              SealedContexts::upperText(RandomBytePool::uuidOf(ids[i])))
        << i;
  }
}

}  // namespace
}  // namespace pellumar::storage
