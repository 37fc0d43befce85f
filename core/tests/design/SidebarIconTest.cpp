/*
 * Checks the mapping between sidebar icons, their raw strings and their artwork file names. The
 * raw value is the key to both: it converts back to the icon and forms the file names.
 */
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "pellumar/core/design/SidebarIcon.h"

namespace pellumar {
namespace {

TEST(SidebarIcon, EveryCaseRoundTripsThroughItsRawValue) {
  // Asserted, not expected, because front and back on an empty list would be undefined.
  ASSERT_EQ(SidebarIcons::allCases().size(), 14u);
  EXPECT_EQ(SidebarIcons::allCases().front(), SidebarIcon::general);
  EXPECT_EQ(SidebarIcons::allCases().back(), SidebarIcon::inputDevice);
  for (SidebarIcon icon : SidebarIcons::allCases()) {
    EXPECT_EQ(SidebarIcons::fromString(SidebarIcons::toString(icon)), icon);
  }
}

struct RawValueCase {
  const char* raw;
  std::optional<SidebarIcon> icon;
};

TEST(SidebarIcon, OnlyAnExactRawValueMakesAnIcon) {
  // Matching is case-sensitive and uses the hyphenated raw value, so the enumerator's own
  // spelling, inputDevice, gives no icon.
  const RawValueCase cases[] = {
      {"input-device", SidebarIcon::inputDevice},
      {"inputDevice", std::nullopt},
      {"Input-Device", std::nullopt},
      {"General", std::nullopt},
      {"general", SidebarIcon::general},
      {"personalisation", SidebarIcon::personalisation},
      {"", std::nullopt},
  };
  for (const RawValueCase& c : cases) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(SidebarIcons::fromString(QString::fromLatin1(c.raw)), c.icon);
  }
}

TEST(SidebarIcon, ArtworkFilesAreNamedAfterTheRawValueAtThreeScales) {
  // The first scale carries no suffix; the other two add @2x and @3x before the extension.
  EXPECT_EQ(SidebarIcons::artworkFileNames(SidebarIcon::inputDevice),
            (QStringList{"input-device.png", "input-device@2x.png", "input-device@3x.png"}));
}

}  // namespace
}  // namespace pellumar
