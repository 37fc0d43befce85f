/*
 * Checks how the overlay's choices are spelled as text, labelled for the user and read back from a
 * settings store. The vocabulary tests pin raw strings and labels; the preference tests put values
 * into a new in-memory store and call the loaders, which give a default for absent or unknown
 * text. A save takes the store and a notification object, stores first and signals second, so a
 * listener that reloads during the signal sees the new value. The live preview switch shares one
 * key with the dictation code.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "screens/overlay/OverlayNotifications.h"
#include "screens/overlay/OverlayPreferences.h"
#include "pellumar/core/live/LiveDictationPreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"

namespace pellumar::app {
namespace {

// The loaders below match stored settings against these strings, so renaming one makes values
// already saved under the old text read as the default. The lists are compared in order too, so
// moving an entry within allCases fails here.
TEST(OverlayVocabulary, RawValuesAreExactAndCaseSensitive) {
  QStringList kinds, styles, positions;
  for (const auto kind : OverlayKinds::allCases) kinds << OverlayKinds::toString(kind);
  for (const auto style : RecordingHUDStyles::allCases) styles << RecordingHUDStyles::toString(style);
  for (const auto position : RecordingHUDPositions::allCases) positions << RecordingHUDPositions::toString(position);
  EXPECT_EQ(kinds, (QStringList{"vornBar", "livePreviewPill", "livePreviewMedium", "livePreviewLarge"}));
  EXPECT_EQ(styles, (QStringList{"notch", "floatingPanel"}));
  EXPECT_EQ(positions, (QStringList{"topLeft", "topMiddle", "topRight", "bottomLeft", "bottomMiddle", "bottomRight"}));
  EXPECT_EQ(OverlayKinds::lineCount(OverlayKind::livePreviewLarge), 6);
  EXPECT_EQ(OverlayKinds::lineCount(OverlayKind::livePreviewMedium), 3);
  EXPECT_EQ(OverlayKinds::lineCount(OverlayKind::livePreviewPill), 1);
  EXPECT_FALSE(RecordingHUDStyles::fromString("FloatingPanel"));
}

TEST(OverlayVocabulary, TheNotchStyleIsNamedForWhatItDoesOnScreensWithoutAHousing) {
  EXPECT_EQ(RecordingHUDStyles::displayName(RecordingHUDStyle::notch), "Top of screen");
  EXPECT_EQ(RecordingHUDStyles::detail(RecordingHUDStyle::notch), "At the top centre of the screen");
  EXPECT_EQ(RecordingHUDStyles::displayName(RecordingHUDStyle::floatingPanel), "Floating panel");
  EXPECT_EQ(RecordingHUDStyles::detail(RecordingHUDStyle::floatingPanel), "Glass pill, any edge");
  EXPECT_EQ(RecordingHUDPositions::displayName(RecordingHUDPosition::bottomMiddle), "Bottom middle");
}

TEST(OverlayPreferences, StoredTextsReadAsTheirCaseOrTheDefault) {
  struct Case {
    // Absent is nullopt, which leaves the keys unwritten; the empty string is a separate row,
    // where the keys exist but hold no known text.
    std::optional<QVariant> stored;
    RecordingHUDStyle style;
    RecordingHUDPosition position;
    OverlayKind kind;
  };
  using Style = RecordingHUDStyle;
  using Position = RecordingHUDPosition;
  // Each row's one value goes under all three keys, so it matches at most one vocabulary and the
  // other two show their defaults: topRight gives Position::topRight but still notch and vornBar.
  // The number 3 must not be taken as an index either, which would pick livePreviewLarge, the
  // fourth kind.
  const Case cases[] = {
      {std::nullopt, Style::notch, Position::bottomMiddle, OverlayKind::vornBar},
      {QString("floatingPanel"), Style::floatingPanel, Position::bottomMiddle, OverlayKind::vornBar},
      {QString("floatingpanel"), Style::notch, Position::bottomMiddle, OverlayKind::vornBar},
      {QString("FLOATINGPANEL"), Style::notch, Position::bottomMiddle, OverlayKind::vornBar},
      {QString("floating"), Style::notch, Position::bottomMiddle, OverlayKind::vornBar},
      {QString(""), Style::notch, Position::bottomMiddle, OverlayKind::vornBar},
      {QString("topRight"), Style::notch, Position::topRight, OverlayKind::vornBar},
      {QString("top right"), Style::notch, Position::bottomMiddle, OverlayKind::vornBar},
      {QString("livePreviewLarge"), Style::notch, Position::bottomMiddle, OverlayKind::livePreviewLarge},
      {QVariant(3), Style::notch, Position::bottomMiddle, OverlayKind::vornBar},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored->toString().toStdString() : "absent");
    // A new store for each row keeps a value written by one row from being read in the next.
    InMemorySettingsStore defaults;
    if (c.stored) {
      for (const auto& key : {OverlayPreferences::hudStyleKey, OverlayPreferences::hudPositionKey,
                              OverlayPreferences::activeOverlayKey}) {
        defaults.setObject(key, *c.stored);
      }
    }
    EXPECT_EQ(OverlayPreferences::loadHUDStyle(defaults), c.style);
    EXPECT_EQ(OverlayPreferences::loadHUDPosition(defaults), c.position);
    EXPECT_EQ(OverlayPreferences::loadActiveOverlay(defaults), c.kind);
  }
}

// The three lists are filled in one pass, so the same index in each belongs to the same style; a
// style added or moved in allCases has to be added or moved in all three expectations.
TEST(OverlayVocabulary, DotStylesKeepTheirOrderNamesAndSentences) {
  QStringList raw, names, sentences;
  for (const auto style : VornDotStyles::allCases) {
    raw << VornDotStyles::toString(style);
    names << VornDotStyles::displayName(style);
    sentences << VornDotStyles::character(style);
  }
  EXPECT_EQ(raw, (QStringList{"strands", "loops", "waveform", "spectrum", "pulse"}));
  EXPECT_EQ(names, (QStringList{"Strands", "Loops", "Waveform", "Spectrum", "Pulse"}));
  EXPECT_EQ(sentences, (QStringList{"Two threads that braid into knots as you speak",
                                    "Two mirrored threads that close into loops as you speak",
                                    "Your voice drifting past, right to left",
                                    "Your voice's pitches, mirrored from the middle",
                                    "Waves spreading from the middle with each word"}));
}

TEST(OverlayPreferences, TheDotStyleIsReadByItsExactRawValue) {
  // Matching neither trims nor folds case: " pulse" with its leading space and "Loops" both fall
  // back to strands. The integer 1 does too, although loops is at index 1 of allCases.
  const std::pair<std::optional<QVariant>, VornDotStyle> cases[] = {
      {std::nullopt, VornDotStyle::strands},          {QString("loops"), VornDotStyle::loops},
      {QString("Loops"), VornDotStyle::strands},      {QString("spectrum"), VornDotStyle::spectrum},
      {QString(" pulse"), VornDotStyle::strands},     {QString("pulse"), VornDotStyle::pulse},
      {QString("waveform"), VornDotStyle::waveform}, {QVariant(1), VornDotStyle::strands},
  };
  for (const auto& [stored, style] : cases) {
    SCOPED_TRACE(stored ? stored->toString().toStdString() : "absent");
    InMemorySettingsStore defaults;
    if (stored) defaults.setObject(OverlayPreferences::dotStyleKey, *stored);
    EXPECT_EQ(OverlayPreferences::loadDotStyle(defaults), style);
  }
  // The key is pinned as literal text because renaming it would leave choices in existing stores
  // unread.
  EXPECT_EQ(OverlayPreferences::dotStyleKey, "Pellumar.overlay.dotStyle");
}

// The second argument is the desktop's own setting and counts only while the key is absent. A
// stored false therefore has to be told apart from no value: a plain boolean read that gives false
// for both would fail the first expectation.
TEST(OverlayPreferences, AnExplicitReduceMotionOverridesTheDesktop) {
  InMemorySettingsStore defaults;
  EXPECT_TRUE(OverlayPreferences::loadReduceMotion(defaults, true));
  EXPECT_FALSE(OverlayPreferences::loadReduceMotion(defaults, false));
  defaults.setBool(OverlayPreferences::reduceMotionKey, false);
  EXPECT_FALSE(OverlayPreferences::loadReduceMotion(defaults, true));
  defaults.setBool(OverlayPreferences::reduceMotionKey, true);
  EXPECT_TRUE(OverlayPreferences::loadReduceMotion(defaults, false));
}

TEST(OverlayPreferences, SwitchesReadFalseWhenAbsent) {
  InMemorySettingsStore defaults;
  EXPECT_FALSE(OverlayPreferences::loadLivePreviewEnabled(defaults));
  EXPECT_FALSE(OverlayPreferences::loadNotchPeekEnabled(defaults));
  LiveDictationPreferences::setPreviewEnabled(true, defaults);
  defaults.setBool(OverlayPreferences::notchPeekKey, true);
  EXPECT_TRUE(OverlayPreferences::loadLivePreviewEnabled(defaults));
  EXPECT_TRUE(OverlayPreferences::loadNotchPeekEnabled(defaults));
}

// The live transcript's switch was once kept twice, the overlay's copy apart from the one the
// dictation reads: a switch saved by the overlay's settings did not start a live transcript.
TEST(OverlayPreferences, TheLiveTranscriptSwitchIsTheOneKeyTheDictationReads) {
  InMemorySettingsStore defaults;
  OverlayNotifications notifications;
  OverlayPreferences::saveLivePreviewEnabled(true, defaults, notifications);
  EXPECT_TRUE(LiveDictationPreferences::isPreviewEnabled(defaults));
  // Comparing the whole key list, not just the value, catches a second copy being written beside
  // the shared key.
  EXPECT_EQ(defaults.allKeys(), QStringList{LiveDictationPreferences::previewKey});
  LiveDictationPreferences::setPreviewEnabled(false, defaults);
  EXPECT_FALSE(OverlayPreferences::loadLivePreviewEnabled(defaults));
}

TEST(OverlayPreferences, EverySaveAnnouncesTheChangeBeforeItReturnsWithTheValueStored) {
  InMemorySettingsStore defaults;
  OverlayNotifications notifications;
  QStringList seen;
  // The slot reloads all four settings while the signal is being emitted, since a connection to a
  // functor without a context object runs directly in the emitting call. Had a save signalled
  // before storing, the first entry would read "notch bottomMiddle 0 0".
  QObject::connect(&notifications, &OverlayNotifications::didChange, [&] {
    seen << QStringLiteral("%1 %2 %3 %4")
                .arg(RecordingHUDStyles::toString(OverlayPreferences::loadHUDStyle(defaults)),
                     RecordingHUDPositions::toString(OverlayPreferences::loadHUDPosition(defaults)))
                .arg(OverlayPreferences::loadLivePreviewEnabled(defaults))
                .arg(OverlayPreferences::loadNotchPeekEnabled(defaults));
  });
  int previews = 0;
  QObject::connect(&notifications, &OverlayNotifications::sizePreview, [&] { ++previews; });

  OverlayPreferences::saveHUDStyle(RecordingHUDStyle::floatingPanel, defaults, notifications);
  // No event loop turn happens in between, so a deferred announcement would leave the list empty
  // here.
  EXPECT_EQ(seen, QStringList{"floatingPanel bottomMiddle 0 0"});
  OverlayPreferences::saveHUDPosition(RecordingHUDPosition::topLeft, defaults, notifications);
  OverlayPreferences::saveLivePreviewEnabled(true, defaults, notifications);
  OverlayPreferences::saveNotchPeekEnabled(true, defaults, notifications);
  EXPECT_EQ(seen, (QStringList{"floatingPanel bottomMiddle 0 0", "floatingPanel topLeft 0 0",
                               "floatingPanel topLeft 1 0", "floatingPanel topLeft 1 1"}));
  EXPECT_EQ(defaults.stringValue(OverlayPreferences::hudStyleKey), QString("floatingPanel"));
  EXPECT_EQ(previews, 0);

  // The size preview has its own signal: it raises previews to 1 and leaves seen at the four
  // entries from the four saves.
  notifications.postSizePreview();
  EXPECT_EQ(previews, 1);
  EXPECT_EQ(seen.size(), 4);
}

}  // namespace
}  // namespace pellumar::app
