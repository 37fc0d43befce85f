// The Insertions page over an in-memory identity store: what a fresh installation shows and
// writes, the switches, and the per-application rules with the picker of installed applications.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "flow/dictation/shared/InsertionPreferences.h"
#include "screens/insertionspage/InsertionsScreen.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/QtPrinters.h"
#include "pellumar/testing/fakes/desktop/FakeDesktopApplications.h"

namespace pellumar::app {
namespace {

using platform::InstalledApplication;

InstalledApplication application(const QString& id, const QString& name) { return {id, {name, QString()}}; }

// Every page a test makes shares the one settings store and the one list of applications below.
// Pages are locals of the test bodies, so they are gone before the fixture destroys what they were
// built from.
class InsertionsScreenTest : public ::testing::Test {
 protected:
  // Each call builds a new page over the same store, so a second page finds what the first one
  // wrote.
  std::unique_ptr<InsertionsScreen> makePage() {
    return std::make_unique<InsertionsScreen>(InsertionsScreen::Services{defaults, applications});
  }
  // Reads the rules back from the store and not from a page, so a match proves that the page wrote
  // them. Each rule becomes id/name/method in stored order, such as "firefox-esr/Firefox
  // ESR/automatic".
  QStringList storedRules() const {
    QStringList shown;
    // Held in a local so that the rules stay alive for the whole loop, even if rules() hands out a
    // reference into them.
    const InsertionAppRules stored = InsertionPreferences::appRules(defaults);
    for (const auto& rule : stored.rules())
      shown << rule.bundleIdentifier + u'/' + rule.name + u'/' + InsertionMethods::toString(rule.method);
    return shown;
  }

  InMemorySettingsStore defaults;
  // The test keeps its own handle, so it can fill the list of installed applications before a
  // picker opens.
  std::shared_ptr<platform::FakeDesktopApplications> applications = std::make_shared<platform::FakeDesktopApplications>();
};

TEST_F(InsertionsScreenTest, AFreshInstallationShowsTheDefaultsAndWritesNothing) {
  auto page = makePage();
  page->reload();
  EXPECT_TRUE(page->restoreClipboard());
  EXPECT_FALSE(page->copyOnly());
  EXPECT_FALSE(page->reviewBeforeInsert());
  EXPECT_TRUE(page->rules().isEmpty());
  // Checked after the reload and the reads above, so a default written back by one of them would
  // show up here as a key.
  EXPECT_TRUE(defaults.allKeys().isEmpty());
}

TEST_F(InsertionsScreenTest, EachSwitchWritesItsOwnKeyAndCopyOnlyLeavesRestoreAlone) {
  auto page = makePage();
  page->setCopyOnly(true);
  // Comparing the whole key list, and not just looking for the one key, also shows that no value
  // was written for the restore switch.
  EXPECT_EQ(defaults.allKeys(), QStringList{InsertionPreferences::copyOnlyKey});
  EXPECT_TRUE(page->restoreClipboard());
  // Copy only is still on here, and the restore switch is stored all the same: its own value is
  // kept apart from whether it has an effect.
  page->setRestoreClipboard(false);
  page->setReviewBeforeInsert(true);
  EXPECT_EQ(defaults.boolValue(InsertionPreferences::restoreClipboardKey), false);
  EXPECT_EQ(defaults.boolValue(InsertionPreferences::reviewBeforeInsertKey), true);
  // Another page changed the store: coming on screen reads it again.
  defaults.setBool(InsertionPreferences::copyOnlyKey, false);
  page->reload();
  EXPECT_FALSE(page->copyOnly());
}

TEST_F(InsertionsScreenTest, RestoreClipboardSaysWhyItCannotBeChangedOnlyWhileCopyOnlyIsOn) {
  auto page = makePage();
  EXPECT_TRUE(page->restoreClipboardUnavailableReason().isEmpty());
  page->setCopyOnly(true);
  EXPECT_EQ(page->restoreClipboardUnavailableReason(),
            QStringLiteral("Off while Copy only is on: the transcript stays on the clipboard."));
  page->setCopyOnly(false);
  EXPECT_TRUE(page->restoreClipboardUnavailableReason().isEmpty());
  // Set elsewhere, and read when the page comes on screen.
  defaults.setBool(InsertionPreferences::copyOnlyKey, true);
  page->reload();
  EXPECT_FALSE(page->restoreClipboardUnavailableReason().isEmpty());
}

TEST_F(InsertionsScreenTest, ReAddingAnApplicationKeepsItsMethodAndPlaceAndAddsNoDuplicate) {
  auto page = makePage();
  // Given as Terminal, then Firefox ESR, and expected back the other way round. A rule that is new
  // starts with the method "automatic".
  page->add({application(QStringLiteral("org.gnome.Terminal"), QStringLiteral("Terminal")),
             application(QStringLiteral("firefox-esr"), QStringLiteral("Firefox ESR"))});
  EXPECT_EQ(storedRules(), (QStringList{QStringLiteral("firefox-esr/Firefox ESR/automatic"),
                                        QStringLiteral("org.gnome.Terminal/Terminal/automatic")}))
      << "in name order";
  // The id is matched whatever its case, while the stored rule keeps the spelling it was added
  // with, as the next check of the stored rules shows.
  page->setMethod(QStringLiteral("ORG.GNOME.TERMINAL"), QStringLiteral("type"));
  // The new name would sort "Console" before "Firefox ESR", so finding the rule still second
  // proves that adding it again does not move it. The second application carries this
  // application's own id and must get no rule.
  page->add({application(QStringLiteral("org.gnome.Terminal"), QStringLiteral("Console")),
             application(QStringLiteral("pellumar"), QStringLiteral("Pellumar"))});
  EXPECT_EQ(storedRules(), (QStringList{QStringLiteral("firefox-esr/Firefox ESR/automatic"),
                                        QStringLiteral("org.gnome.Terminal/Console/type")}))
      << "the current name, the old method and place; never this application";
  EXPECT_EQ(page->method(QStringLiteral("org.gnome.terminal")), QStringLiteral("type"));
  // No reload is called on this page, so construction alone has to read the store.
  EXPECT_EQ(makePage()->rules().size(), 2) << "a page shown again reads the stored rules";

  page->remove(QStringLiteral("FIREFOX-ESR"));
  page->remove(QStringLiteral("org.gnome.Terminal"));
  EXPECT_TRUE(page->rules().isEmpty());
  // Removing the last rule leaves the key in place with an empty list, which stays distinct from a
  // fresh installation, where the key is absent.
  ASSERT_TRUE(defaults.contains(InsertionPreferences::appRulesKey)) << "an empty list is stored";
  EXPECT_TRUE(storedRules().isEmpty());
}

TEST_F(InsertionsScreenTest, TheNameIsShownAsTheEntryGivesIt) {
  auto page = makePage();
  // Both the id and the name contain ".app", and neither may be shortened on its way to the store.
  page->add({application(QStringLiteral("Mail.app"), QStringLiteral("Mail.app Viewer"))});
  EXPECT_EQ(storedRules(), QStringList{QStringLiteral("Mail.app/Mail.app Viewer/automatic")});
}

TEST_F(InsertionsScreenTest, ThePickerAddsWhatWasCheckedAndCancellingWritesNothing) {
  // This application's own entry sits between the other two, so the picker has to leave it out
  // without disturbing the order of the rest.
  applications->installedApplications = {application(QStringLiteral("org.example.Atlas"), QStringLiteral("Atlas")),
                                         application(QStringLiteral("pellumar"), QStringLiteral("Pellumar")),
                                         application(QStringLiteral("org.example.Writer"), QStringLiteral("Writer"))};
  auto page = makePage();
  page->addApp();
  ASSERT_TRUE(page->pickerOpen());
  QStringList offered;
  for (const QVariant& entry : page->pickerApplications()) offered << entry.toMap().value(QStringLiteral("id")).toString();
  EXPECT_EQ(offered, (QStringList{QStringLiteral("org.example.Atlas"), QStringLiteral("org.example.Writer")}));
  // Something is checked before cancelling, so the missing key below shows that the choice was
  // dropped, not that there was none.
  page->togglePicked(QStringLiteral("org.example.Writer"));
  page->cancelPicker();
  EXPECT_FALSE(page->pickerOpen());
  EXPECT_FALSE(defaults.contains(InsertionPreferences::appRulesKey));

  page->addApp();
  EXPECT_EQ(page->pickedCount(), 0) << "a new picker starts with nothing checked";
  page->togglePicked(QStringLiteral("org.example.Writer"));
  // Checked and then unchecked again by the second call, so Atlas must not be among the rules
  // while Writer, toggled once, is.
  page->togglePicked(QStringLiteral("org.example.Atlas"));
  page->togglePicked(QStringLiteral("org.example.Atlas"));
  page->addPicked();
  EXPECT_FALSE(page->pickerOpen());
  EXPECT_EQ(storedRules(), QStringList{QStringLiteral("org.example.Writer/Writer/automatic")});
}

// The picker over the installed desktop entries themselves, read as the application reads them.
TEST_F(InsertionsScreenTest, ThePickerListsEachInstalledApplicationOnce) {
  // Two data folders stand for the user's and the system's, so the same entry can exist in both.
  QTemporaryDir user;
  QTemporaryDir system;
  QTemporaryDir programs;
  // Each entry written below names this program in its Exec line. It exists and its owner may run
  // it, so no entry can drop out for want of its program.
  const QString exec = programs.filePath(QStringLiteral("tool"));
  {
    QFile program(exec);
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\n");
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  // A failed ASSERT_TRUE in here returns from the lambda only; the test itself goes on and the
  // later checks fail as well.
  const auto write = [&](const QTemporaryDir& data, const QString& file, const QByteArray& name, const QByteArray& more) {
    QDir().mkpath(data.filePath(QStringLiteral("applications")));
    QFile entry(data.filePath(QStringLiteral("applications/") + file));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec.toUtf8() + "\n" + more);
  };
  // The same id in both folders has to give one entry, and the icon, which only the user's file
  // sets, tells which of the two was used.
  write(system, QStringLiteral("org.example.Writer.desktop"), "Writer", "");
  write(user, QStringLiteral("org.example.Writer.desktop"), "Writer", "Icon=writer\n");
  write(system, QStringLiteral("settings-daemon.desktop"), "Settings Daemon", "NoDisplay=true\n");
  write(system, QStringLiteral("org.example.Old.desktop"), "Old", "");
  // The user's file hides the system's entry of the same id, so Old must be missing although the
  // system's copy is an ordinary visible one.
  write(user, QStringLiteral("org.example.Old.desktop"), "Old", "Hidden=true\n");
  write(system, QStringLiteral("pellumar.desktop"), "Pellumar", "");
  // Only the final ".desktop" is taken off to form the id, which leaves "Notes.app".
  write(system, QStringLiteral("Notes.app.desktop"), "Notes.app", "");

  // Built directly because makePage() uses the fake applications; the settings store is the
  // fixture's, so storedRules() still works. The user's folder comes first and so wins over the
  // system's. The list is read right after addApp() with no event loop run in between.
  InsertionsScreen page({defaults, platform::makeDesktopApplications({user.path(), system.path()}, platform::DesktopEntryReading::inBackgroundNow)});
  page.addApp();
  QStringList offered;
  for (const QVariant& entry : page.pickerApplications()) {
    const auto map = entry.toMap();
    offered << map.value(QStringLiteral("id")).toString() + u'=' + map.value(QStringLiteral("name")).toString() + u'/' +
                   map.value(QStringLiteral("iconName")).toString();
  }
  // Of five ids two remain: settings-daemon has NoDisplay, Old is hidden by the user's file and
  // pellumar is this application.
  EXPECT_EQ(offered, (QStringList{QStringLiteral("Notes.app=Notes.app/"), QStringLiteral("org.example.Writer=Writer/writer")}));
  page.togglePicked(QStringLiteral("Notes.app"));
  page.addPicked();
  EXPECT_EQ(storedRules(), QStringList{QStringLiteral("Notes.app/Notes.app/automatic")});
}

}  // namespace
}  // namespace pellumar::app
