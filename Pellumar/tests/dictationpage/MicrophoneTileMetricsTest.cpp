#include <gtest/gtest.h>

#include "screens/dictationpage/MicrophoneTileMetrics.h"
#include "screens/dictationpage/MicrophoneTiles.h"
#include "dictationpage/TextMeasureFixture.h"

namespace pellumar::app {
namespace {

using dictationpagetest::tenPerCharacter;

struct MetricsCase {
  double gridWidth;
  QStringList labels;
  MicrophoneTileMetrics expected;
};

class MicrophoneTileMetricsTest : public ::testing::TestWithParam<MetricsCase> {};

TEST_P(MicrophoneTileMetricsTest, SizesFollowTheGridWidth) {
  const auto& c = GetParam();
  EXPECT_EQ(MicrophoneTileMetrics::make(c.gridWidth, c.labels, tenPerCharacter), c.expected) << c.gridWidth;
}

const QStringList shortNames{QStringLiteral("System default"), QStringLiteral("USB mic")};
// 17 characters: 170 is wider than the 160 a 192-wide tile leaves for text.
const QStringList longName{QStringLiteral("System default"), QStringLiteral("Yeti Stereo Micro")};

INSTANTIATE_TEST_SUITE_P(
    Widths, MicrophoneTileMetricsTest,
    ::testing::Values(
        // The width the page starts with, before the grid measured itself.
        MetricsCase{600, shortNames, {192, 210, 60, 18}},
        MetricsCase{600, longName, {192, 210, 60, 36}},
        // The glyph reaches its largest size.
        MetricsCase{702, shortNames, {226, 226, 76, 18}},
        MetricsCase{800, shortNames, {776.0 / 3, 776.0 / 3, 76, 18}},
        // The tile height stops growing.
        MetricsCase{924, shortNames, {300, 300, 76, 18}},
        MetricsCase{1200, longName, {392, 300, 76, 18}},
        // Narrower than the two gaps: nothing fits, every name wraps.
        MetricsCase{20, shortNames, {0, 210, 60, 36}},
        MetricsCase{0, shortNames, {0, 210, 60, 36}}));

TEST(MicrophoneTileMetrics, MeasuringStopsAtTheFirstNameThatIsTooWide) {
  int measured = 0;
  const QStringList names{QStringLiteral("A very long microphone name"), QStringLiteral("b"), QStringLiteral("c")};
  const auto metrics = MicrophoneTileMetrics::make(600, names, [&](const QString& text) {
    ++measured;
    return tenPerCharacter(text);
  });
  EXPECT_EQ(metrics.nameHeight, 36);
  EXPECT_EQ(measured, 1);
}

TEST(MicrophoneTileMetrics, TheSystemDefaultTileIsAlwaysMeasured) {
  EXPECT_EQ(MicrophoneTiles::labels({}), QStringList{QStringLiteral("System default")});
}

}  // namespace
}  // namespace pellumar::app
