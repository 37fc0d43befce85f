// The History section in a real settings window on the X server: a row's copy button reaches
// the desktop's clipboard (read back by xclip), the delete-all alert deletes the tab in force
// when Delete is pressed, the consent buttons set the history switch, and the tab strip remembers
// the tab.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include "HistoryPageRig.h"
#include "audiohistory/support/FakeAudioArchiveVault.h"
#include "pellumar/testing/fakes/FakeAudioPlayback.h"
#include "screens/audiohistory/AudioHistoryPageModel.h"
#include "pellumar/platform/insertion/Pasteboard.h"
#include "pellumar/testing/RequireX11.h"
#include "settingswindow/window/SettingsPageItems.h"
#include "support/XclipClipboard.h"

// Statically linked QML modules have to be imported into the executable, or the engine cannot find
// their types when the window loads.
Q_IMPORT_QML_PLUGIN(Pellumar_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_HistoryPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_SettingsPlugin)

namespace pellumar::app {
namespace {

using testing::findItem;
using testing::HistoryPageRig;

// Clicks the middle of `item`, which must be on screen.
void click(QQuickWindow* window, QQuickItem* item) {
  // A failed ASSERT leaves only this helper: the test is marked as failed but continues with its
  // next line.
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->isVisible());
  // The click goes to a point in the window, not to the item, so the centre is mapped to scene
  // coordinates. A 24 by 24 item at (100, 40) is clicked at (112, 52).
  const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
  QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
  // Waits for the store's work and fresh frames, so the next lookup sees what the click changed.
  ASSERT_TRUE(HistoryPageRig::settle(window));
}

// Searches the whole window. Names that repeat in each row, such as copyButton, are looked up from
// their row instead.
QQuickItem* named(QQuickWindow* window, const QString& name) { return findItem(window->contentItem(), name); }

using testing::clipboardAsXclipReadsIt;

TEST(HistoryPageWindow, ACopiedRowReachesTheDesktopClipboard) {
  PELLUMAR_REQUIRE_X11();
  if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty()) FAIL() << "xclip is missing (scripts/setup)";
  auto clipboard = platform::makePasteboard();
  // The rig takes a bare pointer, so the clipboard is declared first and destroyed after it.
  HistoryPageRig rig(true, clipboard.get());
  rig.store.recentRecords = testing::sampleHistory();
  rig.reload();
  QQuickWindow* window = rig.show();
  ASSERT_NE(window, nullptr);
  const auto& first = rig.store.recentRecords.front();
  QQuickItem* row = named(window, QStringLiteral("historyRow-") + first.id.toString(QUuid::WithoutBraces));
  ASSERT_NE(row, nullptr);
  click(window, findItem(row, QStringLiteral("copyButton")));
  // xclip is a separate process, so the text must really be offered through the X server; reading
  // the clipboard inside this process would not show that.
  EXPECT_EQ(clipboardAsXclipReadsIt(), first.finalTranscript);
}

// The row of the installed mail client draws that application's icon file in its 36 by 36 frame;
// a row whose application has no entry, or that names none, draws the category's symbol.
TEST(HistoryPageWindow, ARowDrawsItsApplicationsIconOrTheCategorySymbol) {
  PELLUMAR_REQUIRE_X11();
  HistoryPageRig rig;
  rig.store.recentRecords = testing::sampleHistory();
  rig.reload();
  QQuickWindow* window = rig.show();
  ASSERT_NE(window, nullptr);
  const auto& records = rig.store.recentRecords;
  for (std::size_t i = 0; i < records.size(); ++i) {
    QQuickItem* row = named(window, QStringLiteral("historyRow-") + records[i].id.toString(QUuid::WithoutBraces));
    ASSERT_NE(row, nullptr) << i;
    QQuickItem* image = findItem(row, QStringLiteral("appIconImage"));
    QQuickItem* fallback = findItem(row, QStringLiteral("appIconFallback"));
    ASSERT_NE(image, nullptr) << i;
    ASSERT_NE(fallback, nullptr) << i;
    // Of the four sample records only index 0 expects the icon. Index 3 names an application
    // without a desktop entry, and indexes 1 and 2 carry no bundle id, although index 1 has an
    // application name.
    const bool installedWithIcon = records[i].targetBundleID == QStringLiteral("thunderbird");
    EXPECT_EQ(image->property("ready").toBool(), installedWithIcon) << i;
    EXPECT_EQ(fallback->isVisible(), !installedWithIcon) << i;
    // Checked for the fallback rows too: the image keeps its frame even when it has nothing to
    // draw.
    EXPECT_EQ(image->size(), QSizeF(36, 36)) << i;
  }
}

// The alert is asked on Dictations; the tab changes to the Recovery Inbox before Delete is pressed.
TEST(HistoryPageWindow, DeleteAllDeletesTheTabInForceWhenDeleteIsPressed) {
  PELLUMAR_REQUIRE_X11();
  HistoryPageRig rig;
  rig.store.recentRecords = testing::sampleHistory();
  // Both tabs hold records, so a deletion is possible on either.
  for (const auto& record : testing::sampleRecovery()) rig.store.recentRecords.push_back(record);
  rig.reload();
  QQuickWindow* window = rig.show();
  ASSERT_NE(window, nullptr);
  click(window, named(window, QStringLiteral("deleteAllButton")));
  ASSERT_TRUE(rig.page().showsAlert());
  // Switched through the page model while the alert is still open.
  rig.page().selectTab(QStringLiteral("recovery"));
  ASSERT_TRUE(HistoryPageRig::settle(window));
  click(window, named(window, QStringLiteral("alertDelete")));
  EXPECT_FALSE(rig.page().showsAlert());
  // Had the alert fixed its target when it was asked, these two counts would be swapped.
  EXPECT_EQ(rig.store.count(QStringLiteral("deleteRecoveryHistory")), 1);
  EXPECT_EQ(rig.store.count(QStringLiteral("deleteStandardHistory")), 0);
}

// Each answer gets its own rig, because answering replaces the card with the list.
TEST(HistoryPageWindow, TheConsentButtonsSetTheHistorySwitch) {
  PELLUMAR_REQUIRE_X11();
  for (const auto& [button, keeps] : {std::pair{"consentNotNow", false}, std::pair{"consentEnable", true}}) {
    HistoryPageRig rig(false);
    // Starts the switch opposite to the expected result, overriding the rig's own setting, so the
    // click has to change it: "Not now" goes from true to false, "Enable" from false to true.
    storage::HistoryPreferences(rig.identity).setHistoryEnabled(!keeps);
    QQuickWindow* window = rig.show();
    ASSERT_NE(window, nullptr);
    click(window, named(window, QString::fromLatin1(button)));
    EXPECT_EQ(storage::HistoryPreferences(rig.identity).isHistoryEnabled(), keeps) << button;
    EXPECT_FALSE(named(window, QStringLiteral("historyConsentCard"))->isVisible()) << button;
    EXPECT_TRUE(named(window, QStringLiteral("historyMain"))->isVisible()) << button;
  }
}

// A dictation deleted from its row's selection box and the alert: nothing goes before Delete.
TEST(HistoryPageWindow, TheSelectionBarDeletesOnlyAfterItsAlert) {
  PELLUMAR_REQUIRE_X11();
  HistoryPageRig rig;
  rig.store.recentRecords = testing::sampleHistory();
  rig.reload();
  QQuickWindow* window = rig.show();
  ASSERT_NE(window, nullptr);
  // Refers into the store's own list, from which the deletion below erases this record, so it must
  // not be used after Delete is pressed.
  const auto& first = rig.store.recentRecords.front();
  QQuickItem* row = named(window, QStringLiteral("historyRow-") + first.id.toString(QUuid::WithoutBraces));
  ASSERT_NE(row, nullptr);
  click(window, findItem(row, QStringLiteral("selectBox")));
  ASSERT_EQ(rig.page().selectionCount(), 1);
  // The delete button has to be within the window for the click to land on it, so the page is
  // scrolled and drawn again first.
  testing::scrollTo(window, QString());
  ASSERT_TRUE(HistoryPageRig::settle(window));
  click(window, named(window, QStringLiteral("deleteSelectedButton")));
  EXPECT_EQ(rig.page().alertTitle(), QStringLiteral("Delete 1 dictation?"));
  // The alert is open at this point and the store has not yet been asked for anything.
  EXPECT_EQ(rig.store.count(QStringLiteral("deleteRecord")), 0);
  click(window, named(window, QStringLiteral("alertDelete")));
  EXPECT_EQ(rig.store.count(QStringLiteral("deleteRecord")), 1);
}

TEST(HistoryPageWindow, TheTabStripRemembersTheTab) {
  PELLUMAR_REQUIRE_X11();
  HistoryPageRig rig;
  QQuickWindow* window = rig.show();
  ASSERT_NE(window, nullptr);
  QQuickItem* strip = named(window, QStringLiteral("historyTabs"));
  ASSERT_NE(strip, nullptr);
  // Set on the strip item rather than through selectTab, so the path from the control to the model
  // and the settings is covered. The tab is kept in the `standard` store, while the history switch
  // lives in `identity`.
  strip->setProperty("selection", QStringLiteral("recovery"));
  ASSERT_TRUE(HistoryPageRig::settle(window));
  EXPECT_EQ(rig.standard.stringValue(HistoryTabs::storageKey), QStringLiteral("recovery"));
  EXPECT_EQ(rig.history->scope(), HistoryScope::recovery);
}

// An archived recording started that many minutes ago: 5 gives 300 seconds before now, 0 gives
// now. The fixed size of 1000 bytes makes totals easy to predict.
storage::AudioArchiveRecord keptRecording(int minutesAgo) {
  storage::AudioArchiveRecord r;
  r.id = QUuid::createUuid();
  r.dictationID = QUuid::createUuid();
  r.startedAt = QDateTime::currentDateTime().addSecs(-60LL * minutesAgo);
  r.durationSeconds = 4;
  r.fileSize = 1000;
  return r;
}

// The Audio tab stays built while the window is hidden: closing the window ends what it plays,
// and opening it again shows what was recorded meanwhile, with the totals.
TEST(HistoryPageWindow, TheAudioTabStopsPlayingWhenTheWindowClosesAndReadsTheArchiveWhenItOpens) {
  PELLUMAR_REQUIRE_X11();
  HistoryPageRig rig;
  testing::FakeAudioArchiveVault archive;
  archive.archive = {keptRecording(5)};
  // The bytes are filed under the record's id, which is random, so it is read back from the
  // archive.
  archive.audio[archive.archive.front().id] = QByteArray("RIFF");
  platform::FakeAudioPlayback playback;
  AudioHistoryViewModel::Services services{rig.identity, &playback, nullptr, nullptr};
  services.vaultProvider = archive.provider();
  pellumar::testing::setInert(services.chooseSaveLocation);
  services.now = [] { return QDateTime::currentDateTime(); };
  AudioHistoryViewModel audio(std::move(services));
  audio.setEnabled(true);
  rig.controller->useAudioHistoryPage(std::make_unique<AudioHistoryPageModel>(audio, rig.applications));
  rig.page().selectTab(QStringLiteral("audio"));
  QQuickWindow* window = rig.show();
  ASSERT_NE(window, nullptr);
  testing::FakeAudioArchiveVault::settle();
  // show() waits for the History section only; the audio rows are awaited separately.
  ASSERT_TRUE(QTest::qWaitFor([&] { return named(window, QStringLiteral("audioRows")) != nullptr; }, 30'000));
  AudioHistoryPageModel& page = *rig.controller->audioHistoryPage();
  ASSERT_EQ(audio.records().size(), 1u);

  page.togglePlayback(audio.records().front().id.toString(QUuid::WithoutBraces));
  testing::FakeAudioArchiveVault::settle();
  // Playing is tracked by both the player and the view model, so both are checked here and again
  // after the window closes.
  ASSERT_EQ(playback.playingCount(), 1);
  ASSERT_TRUE(audio.playingRecordID().has_value());

  window->close();
  // Closing only hides the window: the same pointer is used again when it is reopened.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 30'000));
  EXPECT_EQ(playback.playingCount(), 0) << "the recording goes on playing with the window closed";
  EXPECT_FALSE(audio.playingRecordID().has_value());

  // A dictation kept its recording while the window was closed.
  archive.archive.insert(archive.archive.begin(), keptRecording(0));
  // The new recording was inserted at the front, so front() now means that one.
  archive.audio[archive.archive.front().id] = QByteArray("RIFF");
  rig.controller->show(false);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  // The list and the total are awaited together before the values that depend on them are
  // compared.
  EXPECT_TRUE(QTest::qWaitFor([&] { return audio.records().size() == 2 && audio.totalCount() == 2; }, 5'000))
      << audio.records().size() << " listed, " << audio.totalCount() << " counted";
  // Two recordings of 1000 bytes each.
  EXPECT_EQ(audio.totalSizeBytes(), 2000);
  EXPECT_EQ(page.rows().size(), 2);
}

}  // namespace
}  // namespace pellumar::app

// GoogleTest takes its own flags out of the arguments before Qt reads them, and the application
// object must exist before a test creates a window.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QGuiApplication app(argc, argv);
  // Tests close and destroy windows while more work follows; by default Qt would ask the
  // application to quit once the last one closed.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  return RUN_ALL_TESTS();
}
