/*
 * Exercises the settings section that sizes the pill, from slider value to stored preference and
 * label text. A test makes its section from a fresh Rig, drives it through setWidth, setHeight,
 * reset or setOnScreen, and reads the result from the section itself, from rig.defaults under the
 * VornBarPreferences keys, or by counting sizePreview signals. Values the section should start
 * from go into rig.defaults before the section is made.
 */
#include <gtest/gtest.h>

#include "SettingsModelRig.h"
#include "pellumar/core/overlay/VornBarPreferences.h"
#include "pellumar/core/live/LiveDictationPreferences.h"
#include "screens/settings/PillSizeSection.h"

namespace pellumar::app {
namespace {

using settingstest::Rig;

TEST(PillSizeSection, SliderValuesAreRoundedToWholePointsBeforeTheyAreStored) {
  struct Case {
    double slider;
    double stored;
  };
  // A half rounds up, so 200.5 becomes 201; 112.2 and 267.4 lie just inside the width limits of
  // 112 and 268.
  const Case cases[] = {{200.4, 200}, {200.5, 201}, {199.6, 200}, {112.2, 112}, {267.4, 267}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slider);
    Rig rig;
    PillSizeSection section(rig.make());
    section.setWidth(c.slider);
    EXPECT_EQ(rig.defaults->doubleValue(VornBarPreferences::widthKey), c.stored);
    EXPECT_EQ(section.width(), c.stored);
  }
}

TEST(PillSizeSection, TheLabelsShowTheSizeInWholePoints) {
  Rig rig;
  PillSizeSection section(rig.make());
  EXPECT_EQ(section.sizeText(), QStringLiteral("268 × 44 pt"));
  EXPECT_EQ(section.previewAccessibleName(), QStringLiteral("Pill preview, 268 by 44 points"));
  section.setWidth(200.4);
  EXPECT_EQ(section.widthText(), QStringLiteral("200 pt"));
  EXPECT_EQ(section.heightText(), QStringLiteral("44 pt"));
  EXPECT_EQ(section.sizeText(), QStringLiteral("200 × 44 pt"));
  EXPECT_EQ(section.widthAccessibleValue(), QStringLiteral("200 points"));
  EXPECT_EQ(section.description(), QStringLiteral("How big the pill is while it shows your voice."));
}

TEST(PillSizeSection, AChangeThatRoundsToTheCurrentSizeSavesAndPreviewsNothing) {
  Rig rig;
  PillSizeSection section(rig.make());
  int previews = 0;
  QObject::connect(&rig.notifications, &OverlayNotifications::sizePreview, [&] { ++previews; });
  // 43.6 rounds to 44, the height already in force, so no signal is sent and the key stays absent.
  section.setHeight(43.6);
  EXPECT_EQ(previews, 0);
  EXPECT_FALSE(rig.defaults->contains(VornBarPreferences::heightKey));
  section.setHeight(30.2);
  EXPECT_EQ(previews, 1);
  EXPECT_EQ(rig.defaults->doubleValue(VornBarPreferences::heightKey), 30.0);
  // 29.8 rounds to the 30 that 30.2 left behind, so the count stays at one.
  section.setHeight(29.8);
  EXPECT_EQ(previews, 1);
}

TEST(PillSizeSection, ResetIsOfferedOnlyAwayFromTheStandardSize) {
  Rig rig;
  PillSizeSection section(rig.make());
  int previews = 0;
  QObject::connect(&rig.notifications, &OverlayNotifications::sizePreview, [&] { ++previews; });
  EXPECT_FALSE(section.canReset());
  section.reset();
  EXPECT_EQ(previews, 0);
  section.setWidth(150);
  EXPECT_TRUE(section.canReset());
  section.reset();
  EXPECT_FALSE(section.canReset());
  EXPECT_FALSE(rig.defaults->contains(VornBarPreferences::widthKey));
  EXPECT_EQ(section.sizeText(), QStringLiteral("268 × 44 pt"));
  // One preview comes from setWidth(150) and one from the reset after it; the reset at the
  // standard size added none.
  EXPECT_EQ(previews, 2);
}

TEST(PillSizeSection, WithLiveTranscriptOnTheSizeCannotBeSet) {
  Rig rig;
  rig.defaults->setDouble(VornBarPreferences::widthKey, 150);
  LiveDictationPreferences::setPreviewEnabled(true, *rig.defaults);
  PillSizeSection section(rig.make());
  EXPECT_FALSE(section.adjustable());
  EXPECT_FALSE(section.canReset()) << "hidden even away from the standard size";
  EXPECT_EQ(section.description(), QStringLiteral("With Live transcript on, the pill grows with your words instead."));
  section.setWidth(200);
  section.reset();
  // A working setWidth would give 200 here and a working reset 268; 150 means that both calls were
  // ignored.
  EXPECT_EQ(section.width(), 150);
}

TEST(PillSizeSection, TheVoiceSpeaksOnlyWhileOnScreenAndStartsItsCycleAgain) {
  Rig rig;
  PillSizeSection section(rig.make());
  EXPECT_EQ(section.voice().level(), 0);
  section.setOnScreen(true);
  // The first frame of the cycle is its floor.
  EXPECT_NEAR(section.voice().level(), 0.03, 1e-6);
  section.setOnScreen(false);
  EXPECT_FALSE(section.onScreen());
  EXPECT_NEAR(section.voice().level(), 0.03, 1e-6) << "the voice keeps its last values";
}

}  // namespace
}  // namespace pellumar::app
