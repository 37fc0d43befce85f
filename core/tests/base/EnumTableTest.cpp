#include "pellumar/core/base/EnumTable.h"

#include <gtest/gtest.h>

namespace pellumar {
namespace {

enum class Shade { light, dark, unlisted };

constexpr auto shades = makeEnumTable<Shade>({{Shade::light, "light"}, {Shade::dark, "dark-grey"}});

TEST(EnumTableTest, RawValuesGoBothWaysAndNothingElseMatches) {
  EXPECT_EQ(shades.toString(Shade::dark), QStringLiteral("dark-grey"));
  EXPECT_EQ(shades.fromString(QStringLiteral("dark-grey")), Shade::dark);
  EXPECT_EQ(shades.fromString(shades.toString(Shade::light)), Shade::light);
  // Stored values are matched exactly: no case folding, no trimming, no prefixes.
  for (const char* text : {"Light", " light", "ligh", "lightx", "", "unlisted"}) {
    EXPECT_EQ(shades.fromString(QString::fromLatin1(text)), std::nullopt) << text;
  }
  // A case the table leaves out has no raw value.
  EXPECT_TRUE(shades.toString(Shade::unlisted).isEmpty());
}

}  // namespace
}  // namespace pellumar
