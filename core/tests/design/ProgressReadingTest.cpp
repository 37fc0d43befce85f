/*
 * Checks how a progress fraction is clamped to 0 to 1 and turned into a shown and a spoken
 * percentage, which round differently.
 */
#include <gtest/gtest.h>

#include <limits>

#include "pellumar/core/design/ProgressReading.h"

namespace pellumar {
namespace {

struct ReadingCase {
  double value;
  double clamped;
  const char* shown;
  const char* spoken;
};

TEST(ProgressReading, ClampsAndReadsEachValue) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Shown text rounds to nearest and spoken text rounds down, so 0.995 gives 100% but "99
  // percent". In binary, 0.29 * 100 falls just under 29, yet must still be spoken as 29. NaN reads
  // as 0.
  const ReadingCase cases[] = {
      {1.5, 1, "100%", "100 percent"},  {-0.2, 0, "0%", "0 percent"},   {nan, 0, "0%", "0 percent"},
      {0.126, 0.126, "13%", "12 percent"}, {0.125, 0.125, "13%", "12 percent"}, {0.29, 0.29, "29%", "29 percent"},
      {0.6, 0.6, "60%", "60 percent"},  {0.995, 0.995, "100%", "99 percent"}, {0, 0, "0%", "0 percent"},
  };
  for (const ReadingCase& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_DOUBLE_EQ(ProgressReading::clamped(c.value), c.clamped);
    EXPECT_EQ(ProgressReading::shownText(c.value), QString::fromLatin1(c.shown));
    EXPECT_EQ(ProgressReading::spokenText(c.value), QString::fromLatin1(c.spoken));
  }
}

}  // namespace
}  // namespace pellumar
