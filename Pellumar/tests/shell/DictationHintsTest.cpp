/*
 * Checks two small pieces of guidance for the user: the hint shown for a locked dictation, chosen
 * by hold source, saved key and language, and the opening of the desktop's microphone settings.
 * The first runs over an in-memory store, the second over replaced functions for finding and
 * starting a program, so no desktop is needed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/trigger/HotKeyPreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/core/trigger/HoldKeyChoice.h"
#include "shell/dictation/LockedHint.h"
#include "shell/settings/MicrophoneSettings.h"

namespace pellumar::app {
namespace {

TEST(LockedHintTest, TheMouseButtonIsNamedLowerCasedExceptInGerman) {
  InMemorySettingsStore defaults;
  EXPECT_EQ(lockedHint(HoldSource::mouse, defaults, QStringLiteral("en-US")),
            QStringLiteral("Locked · press the middle button to finish"));
  EXPECT_EQ(lockedHint(HoldSource::mouse, defaults, QStringLiteral("de-DE")),
            QStringLiteral("Locked · press the Middle button to finish"));
}

TEST(LockedHintTest, TheHoldKeyIsNamedUnlessItIsFnOrNoKnownKeyIsSaved) {
  InMemorySettingsStore defaults;
  EXPECT_EQ(lockedHint(HoldSource::key, defaults, QStringLiteral("en")), std::nullopt) << "nothing saved";
  defaults.setString(HotKeyPreferences::holdToDictateKeyKey, QStringLiteral("noSuchKey"));
  EXPECT_EQ(lockedHint(HoldSource::key, defaults, QStringLiteral("en")), std::nullopt);
  // The same store is carried through the test, and each save replaces the key before it. The last
  // one does give a hint, so the empty answers above come from the key and not from the source or
  // the language.
  HotKeyPreferences::saveHoldKey(HoldKeyChoice::function, defaults);
  EXPECT_EQ(lockedHint(HoldSource::key, defaults, QStringLiteral("en")), std::nullopt);
  HotKeyPreferences::saveHoldKey(HoldKeyChoice::rightCommand, defaults);
  EXPECT_EQ(lockedHint(HoldSource::key, defaults, QStringLiteral("en")),
            QStringLiteral("Locked · tap %1 to finish").arg(HoldKeyChoices::displayName(HoldKeyChoice::rightCommand)));
}

// started is the whole command line expected, path and arguments joined by spaces, and is empty
// when nothing may be started.
struct OpenerCase {
  std::string name;
  QStringList installed;
  QString started;
  bool noticed;
};

TEST(MicrophoneSettingsTest, OpensGnomesSoundSettingsElseTheVolumeControlElseSaysWhatToInstall) {
  const std::vector<OpenerCase> cases{
      {"both", {"gnome-control-center", "pavucontrol"}, "/usr/bin/gnome-control-center sound", false},
      {"only the volume control", {"pavucontrol"}, "/usr/bin/pavucontrol --tab=4", false},
      {"neither", {}, QString(), true},
  };
  for (const auto& c : cases) {
    // Fresh for each case: when nothing is started it must compare as empty, not as the command of
    // the case before.
    QString started;
    MicrophoneSettingsOpener opener;
    // An empty string means that the program was not found.
    opener.findExecutable = [&](const QString& program) {
      return c.installed.contains(program) ? "/usr/bin/" + program : QString();
    };
    // Reports success each time, so a notice can't stem from a failed start.
    opener.startDetached = [&](const QString& program, const QStringList& arguments) {
      started = (QStringList{program} + arguments).join(' ');
      return true;
    };
    const auto notice = openMicrophoneSettings(opener);
    EXPECT_EQ(started, c.started) << c.name;
    EXPECT_EQ(notice.has_value(), c.noticed) << c.name;
    if (notice) {
      EXPECT_TRUE(notice->contains(QStringLiteral("gnome-control-center")) && notice->contains(QStringLiteral("pavucontrol")));
    }
  }
}

}  // namespace
}  // namespace pellumar::app
