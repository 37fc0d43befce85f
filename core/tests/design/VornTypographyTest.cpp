/*
 * Pins the text styles by position, name, size, weight and design, and then checks which weight is
 * used when a style sets none.
 */
#include <gtest/gtest.h>

#include <QString>
#include <optional>

#include "pellumar/core/design/VornTypography.h"

namespace pellumar {
namespace {

using VornDesign::Typography::Design;
using VornDesign::Typography::Weight;

struct StyleCase {
  const char* name;
  double size;
  // Empty means that the style sets no weight, which compares as different from an explicit
  // regular.
  std::optional<Weight> weight;
  Design design;
};

TEST(VornTypography, TwelveStylesAtTheirSizesWeightsAndDesigns) {
  const StyleCase expected[] = {
      {"pageTitle", 21, Weight::semibold, Design::standard},     {"sectionTitle", 17, Weight::semibold, Design::standard},
      {"body", 14, std::nullopt, Design::standard},              {"bodyStrong", 14, Weight::semibold, Design::standard},
      {"caption", 12, std::nullopt, Design::standard},           {"captionStrong", 12, Weight::semibold, Design::standard},
      {"button", 14, Weight::medium, Design::standard},          {"mono", 12, std::nullopt, Design::monospaced},
      {"eyebrow", 11, Weight::semibold, Design::standard},       {"badge", 11, Weight::medium, Design::standard},
      {"navRow", 14, Weight::regular, Design::standard},         {"navRowSelected", 14, Weight::semibold, Design::standard},
  };
  const auto& styles = VornDesign::Typography::textStyles;
  // Stops on a mismatch, because the loop indexes both arrays with one counter.
  ASSERT_EQ(std::size(styles), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].name);
    // Compares characters; EXPECT_EQ on C strings would compare addresses.
    EXPECT_STREQ(styles[i].name, expected[i].name);
    EXPECT_DOUBLE_EQ(styles[i].style.size, expected[i].size);
    EXPECT_EQ(styles[i].style.weight, expected[i].weight);
    EXPECT_EQ(styles[i].style.design, expected[i].design);
  }
}

TEST(VornTypography, BodyAndNavRowRenderAlike) {
  using namespace VornDesign::Typography;
  EXPECT_EQ(body.size, navRow.size);
  // body sets no weight and navRow sets regular, so their weight fields differ. effectiveWeight()
  // makes them equal by treating an unset weight as regular.
  EXPECT_EQ(body.effectiveWeight(), navRow.effectiveWeight());
  EXPECT_EQ(mono.effectiveWeight(), Weight::regular);
}

}  // namespace
}  // namespace pellumar
