// The audio history page's decisions over a model whose archive answers at once: the size and age
// pickers with the custom size, the rows, the action bar, the confirmations and the message line.
#include <gtest/gtest.h>
#include "pellumar/testing/InertHooks.h"

#include "screens/audiohistory/AudioHistoryPageModel.h"
#include "screens/audiohistory/AudioHistoryTexts.h"
#include "audiohistory/support/FakeAudioArchiveVault.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/fakes/FakeAudioPlayback.h"

namespace pellumar::app {
namespace {

using testing::FakeAudioArchiveVault;
// Two to the power of 30, typed as qint64 so that products are computed in 64 bits: 2 * GiB is
// 2147483648, already one more than a 32-bit int holds.
constexpr qint64 GiB = 1073741824;

class AudioHistoryPageModelTest : public ::testing::Test {
 protected:
  // Recording i started i minutes ago, so the archive is filled newest first and row 0 is the
  // newest. Each one is 2048 bytes and 65 seconds long, which is where the expected "1:05" and the
  // total of 6144 bytes for three come from. The bytes in store.audio give playback something to
  // load.
  void fill(int count) {
    for (int i = 0; i < count; ++i) {
      storage::AudioArchiveRecord r;
      r.id = QUuid::createUuid();
      r.dictationID = QUuid::createUuid();
      r.startedAt = QDateTime::currentDateTime().addSecs(-60LL * i);
      r.fileSize = 2048;
      r.durationSeconds = 65;
      store.archive.push_back(r);
      store.audio[r.id] = QByteArray("RIFF");
    }
  }
  // Whatever the page should find at its start, such as recordings or stored limits, has to be
  // arranged before this call. The settle at the end runs the queued answers, so the rows are
  // loaded when it returns. The two nulls take the places of the clipboard and the file manager,
  // so a test that copies or reveals needs real fakes there.
  AudioHistoryPageModel& open() {
    AudioHistoryViewModel::Services services{defaults, &playback, nullptr, nullptr};
    services.vaultProvider = store.provider();
    // The page's saves and exports are the model's own tests'.
    pellumar::testing::setInert(services.chooseSaveLocation);
    services.now = [] { return QDateTime::currentDateTime(); };
    audio = std::make_unique<AudioHistoryViewModel>(std::move(services));
    page = std::make_unique<AudioHistoryPageModel>(*audio, nullptr);
    page->appeared();
    FakeAudioArchiveVault::settle();
    return *page;
  }
  // Fetches the rows anew, so it shows the state after the latest action. The index must be within
  // the list; an unknown key reads as an empty string.
  QString row(int i, const char* key) { return page->rows().at(i).toMap().value(QString::fromLatin1(key)).toString(); }

  InMemorySettingsStore defaults;
  FakeAudioArchiveVault store;
  platform::FakeAudioPlayback playback;
  // Declared after the fakes and before the page. Members are destroyed in reverse, so the page
  // goes first, then the model it refers to, then the settings, store and playback that the model
  // uses.
  std::unique_ptr<AudioHistoryViewModel> audio;
  std::unique_ptr<AudioHistoryPageModel> page;
};

TEST_F(AudioHistoryPageModelTest, AFreshInstallationShowsTwoGibibytesAndThirtyDays) {
  auto& p = open();
  EXPECT_EQ(p.sizeChoice(), 2 * GiB);
  EXPECT_EQ(p.sizeTitle(), AudioHistoryTexts::byteCount(2 * GiB));
  EXPECT_FALSE(p.showsCustomRow());
  EXPECT_EQ(p.ageTitle(), QStringLiteral("30 days"));
  EXPECT_EQ(p.sizeOptions().size(), 9);
  EXPECT_EQ(p.sizeOptions().last().toMap().value(QStringLiteral("title")).toString(), QStringLiteral("Custom"));
  EXPECT_EQ(p.ageOptions().size(), 5);
}

// 3 GiB is not among the offered sizes, so the picker falls back to custom and the field shows the
// limit in gibibytes. An age that is not offered needs no such row: 45 simply reads "45 days".
TEST_F(AudioHistoryPageModelTest, AStoredLimitThatIsNoPresetOpensOnCustom) {
  storage::AudioHistoryPreferences(defaults).setMaxSizeBytes(3 * GiB);
  storage::AudioHistoryPreferences(defaults).setMaxAgeDays(45);
  auto& p = open();
  EXPECT_EQ(p.sizeChoice(), AudioHistoryPageModel::customChoice);
  EXPECT_TRUE(p.showsCustomRow());
  EXPECT_EQ(p.customSizeText(), QStringLiteral("3"));
  EXPECT_EQ(p.ageTitle(), QStringLiteral("45 days"));
}

TEST_F(AudioHistoryPageModelTest, PickingCustomShowsTheRowWithoutChangingTheLimit) {
  auto& p = open();
  // The value -1 picks the custom entry. It only opens the row and fills the field from the
  // current limit, here "2"; the limit itself waits for applyCustomSize or for a preset.
  p.chooseSize(-1);
  EXPECT_TRUE(p.showsCustomRow());
  EXPECT_EQ(p.customSizeText(), QStringLiteral("2"));
  EXPECT_EQ(audio->maxSizeBytes(), 2 * GiB);
  p.chooseSize(static_cast<double>(10 * GiB));
  EXPECT_FALSE(p.showsCustomRow());
  EXPECT_EQ(audio->maxSizeBytes(), 10 * GiB);
}

// Entries are read in gibibytes, so "1.5" becomes 1.5 × 1073741824 = 1610612736 bytes. Results
// outside the range are pulled to its ends: "0.05" would be about 53.7 million bytes and is raised
// to 104857600, and "5000" comes down to 1024 GiB. Entries that land on a preset, such as "5",
// close the custom row.
TEST_F(AudioHistoryPageModelTest, CustomEntriesSetExactLimitsAndReadBackClamped) {
  struct Case {
    const char* entry;
    qint64 stored;
    const char* field;
    bool customRow;
  };
  const Case cases[] = {
      {"1.5 GB", 1610612736, "1.5", true},
      {"1.5gb", 1610612736, "1.5", true},
      {"1.5G", 1610612736, "1.5", true},
      {" 1.5 ", 1610612736, "1.5", true},
      {"0.05", 104857600, "0.1", true},
      {"5000", 1099511627776, "1024", true},
      {"5", 5 * GiB, "5", false},
      {"2g", 2 * GiB, "2", false},
  };
  auto& p = open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    // All cases share one page, so the row is opened again each time; a case that ended on a
    // preset has closed it.
    p.chooseSize(-1);
    p.setCustomSizeText(QString::fromUtf8(c.entry));
    p.applyCustomSize();
    EXPECT_EQ(audio->maxSizeBytes(), c.stored);
    EXPECT_EQ(p.customSizeText(), QString::fromUtf8(c.field));
    EXPECT_EQ(p.showsCustomRow(), c.customRow);
  }
}

TEST_F(AudioHistoryPageModelTest, ApplyingTheShownTextAgainKeepsTheExactLimit) {
  auto& p = open();
  p.chooseSize(-1);
  p.setCustomSizeText(QStringLiteral("0.05"));
  p.applyCustomSize();
  ASSERT_EQ(p.customSizeText(), QStringLiteral("0.1"));
  const int budgets = store.count(QStringLiteral("enforceAudioArchiveSizeBudget"));
  // The field shows a rounded value: 104857600 bytes are about 0.098 GiB and read "0.1", while
  // parsing "0.1" would give 107374182 bytes. Applying text that was not edited must therefore
  // leave the limit alone instead of letting it creep upwards.
  p.applyCustomSize();
  EXPECT_EQ(audio->maxSizeBytes(), 104857600) << "not 0.1 × 2³⁰ bytes";
  // Runs anything the second apply might have queued; counting before that could miss a budget
  // pass that was still on its way.
  FakeAudioArchiveVault::settle();
  EXPECT_EQ(store.count(QStringLiteral("enforceAudioArchiveSizeBudget")), budgets);
}

TEST_F(AudioHistoryPageModelTest, UnreadableEntriesChangeNothing) {
  auto& p = open();
  p.chooseSize(-1);
  // Among these are a decimal comma, the typographic minus sign U+2212, zero, and a number far too
  // large for a byte count. Each has to leave the limit at 2 GiB, and the text stays in the field
  // for correction.
  for (const char* entry : {"1,5", "abc", "-1", "\u22121", "0", "inf", "1e30", "   "}) {
    SCOPED_TRACE(entry);
    p.setCustomSizeText(QString::fromUtf8(entry));
    p.applyCustomSize();
    EXPECT_EQ(audio->maxSizeBytes(), 2 * GiB);
    EXPECT_EQ(p.customSizeText(), QString::fromUtf8(entry)) << "the field keeps what was typed";
  }
}

TEST_F(AudioHistoryPageModelTest, UsageFollowsTheTotalAndTheLimit) {
  fill(3);
  auto& p = open();
  EXPECT_EQ(p.usageText(), AudioHistoryTexts::byteCount(6144) + QStringLiteral(" of ") + audio->maxSizeDisplayString());
  // Three recordings of 2048 bytes make 6144. The division is done in double, as whole numbers
  // would give 0.
  EXPECT_DOUBLE_EQ(p.usageFraction(), 6144.0 / static_cast<double>(2 * GiB));
}

TEST_F(AudioHistoryPageModelTest, RowsAndTheActionBarFollowTheModel) {
  fill(2);
  store.archive[1].targetAppName = QStringLiteral("Mail");
  auto& p = open();
  EXPECT_EQ(row(0, "title"), QStringLiteral("Recording"));
  EXPECT_EQ(row(1, "title"), QStringLiteral("Mail"));
  EXPECT_EQ(row(0, "duration"), QStringLiteral("1:05"));
  EXPECT_TRUE(row(0, "subtitle").endsWith(QStringLiteral(" · ") + AudioHistoryTexts::byteCount(2048)));
  EXPECT_FALSE(p.hasSelection());
  EXPECT_EQ(p.exportTitle(), QStringLiteral("Export all"));

  p.togglePlayback(row(1, "id"));
  EXPECT_EQ(row(0, "playTitle"), QStringLiteral("Play"));
  EXPECT_EQ(row(1, "playTitle"), QStringLiteral("Stop"));
  EXPECT_EQ(row(1, "playLabel"), QStringLiteral("Stop playback"));
  p.disappeared();
  EXPECT_EQ(row(1, "playTitle"), QStringLiteral("Play")) << "leaving the page stops playback";

  p.toggleSelection(row(0, "id"));
  EXPECT_TRUE(p.hasSelection());
  EXPECT_EQ(p.exportTitle(), QStringLiteral("Export selected"));
  EXPECT_EQ(row(0, "checkboxLabel"), QStringLiteral("Deselect recording"));
  EXPECT_EQ(row(1, "checkboxLabel"), QStringLiteral("Select recording"));
}

// The separator counts as an entry with an empty title at position 3, so "4" is the deletion.
// Picking it only raises the alert; the archive shrinks after confirmDelete.
TEST_F(AudioHistoryPageModelTest, TheRowMenuOffersItsFourActionsAndOnlyAsksBeforeDeleting) {
  fill(1);
  auto& p = open();
  const QVariantList entries = p.menuEntries(row(0, "id"));
  QStringList titles;
  for (const auto& entry : entries) titles << entry.toMap().value(QStringLiteral("title")).toString();
  EXPECT_EQ(titles, (QStringList{"Save to…", "Copy text", "Show in Files", "", "Delete recording"}));
  EXPECT_TRUE(entries.last().toMap().value(QStringLiteral("destructive")).toBool());
  p.pickMenuEntry(QStringLiteral("4"));
  EXPECT_EQ(store.archive.size(), 1u);
  EXPECT_EQ(p.alertTitle(), QStringLiteral("Delete this recording?"));
  EXPECT_EQ(p.alertMessage(), QStringLiteral("The audio file will be permanently removed."));
  p.confirmDelete();
  FakeAudioArchiveVault::settle();
  EXPECT_TRUE(store.archive.empty());
  EXPECT_FALSE(p.showsAlert());
  EXPECT_EQ(p.message(), QStringLiteral("Recording deleted."));
}

TEST_F(AudioHistoryPageModelTest, DeleteAllCountsTheWholeArchiveNotTheListedRecordings) {
  // More than the 500 recordings that the model lists, so a count taken from the rows would give
  // the wrong number in the alert.
  fill(600);
  auto& p = open();
  p.askDeleteAll();
  EXPECT_EQ(p.alertTitle(), QStringLiteral("Delete every recording?"));
  EXPECT_EQ(p.alertMessage(), QStringLiteral("All 600 audio files will be permanently removed."));
  p.toggleSelection(row(0, "id"));
  p.toggleSelection(row(1, "id"));
  // Asking again replaces the open question without a dismissal in between, and the message now
  // counts the two ticked rows.
  p.askDeleteSelected();
  EXPECT_EQ(p.alertMessage(), QStringLiteral("2 selected audio files will be permanently removed."));
  p.dismissDelete();
  EXPECT_FALSE(p.showsAlert());
  EXPECT_EQ(p.alertTitle(), QStringLiteral("Delete recordings?"));
  EXPECT_EQ(store.archive.size(), 600u) << "cancelled: nothing deleted";
  EXPECT_EQ(audio->selection().size(), 2) << "and the selection kept";
}

TEST_F(AudioHistoryPageModelTest, ConfirmingDeleteAllWhilePlayingStopsPlaybackFirst) {
  fill(2);
  auto& p = open();
  p.togglePlayback(row(0, "id"));
  // Set only after playback has begun, as the sound itself also has to be loaded from the store.
  // From here on the store's calls wait until completeAll.
  store.holds = true;
  p.askDeleteAll();
  p.confirmDelete();
  EXPECT_TRUE(audio->playingRecordID() == std::nullopt);
  EXPECT_EQ(store.archive.size(), 2u) << "the deletion is still under way";
  store.completeAll();
  FakeAudioArchiveVault::settle();
  // The first completeAll lets the deletion through. Its result can lead to further calls, such as
  // the reload of the list, and these are held as well, so they need a second round.
  store.completeAll();
  EXPECT_TRUE(store.archive.empty());
  EXPECT_FALSE(p.hasRecords());
}

TEST_F(AudioHistoryPageModelTest, AnErrorHidesTheStatus) {
  fill(1);
  auto& p = open();
  EXPECT_TRUE(p.message().isEmpty());
  audio->deleteRecording(audio->records()[0]);
  FakeAudioArchiveVault::settle();
  EXPECT_EQ(p.message(), QStringLiteral("Recording deleted."));
  EXPECT_FALSE(p.messageIsError());
  // The failure is set up after the deletion has settled, so the status is really shown first and
  // the error then takes over the same message line.
  store.failing[QStringLiteral("audioArchiveRecent")] = HistoryFailure{QStringLiteral("The list could not be read.")};
  audio->refresh();
  FakeAudioArchiveVault::settle();
  EXPECT_EQ(p.message(), QStringLiteral("The list could not be read."));
  EXPECT_TRUE(p.messageIsError());
}

}  // namespace
}  // namespace pellumar::app
