/*
 * Runs a TranscribeScreen over the coordinator of a CoordinatorRig and checks what the page
 * reports and what reaches the clipboard, the file manager and the stored settings. The fixture
 * gives the page choosers that answer at once from its own fields, so a test sets the answer
 * first, then calls the page, then reads what the fixture noted down. A transcription ends some
 * time after it is enqueued, so the tests wait on the coordinator's history or the page's job rows
 * before they compare. Two parameterised tables build on the same fixture: one for the selection
 * after a removal, one for the text an export holds.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "filetranscription/CoordinatorRig.h"
#include "pellumar/core/filetranscript/FileTranscriptionPreferences.h"
#include "pellumar/testing/QtPrinters.h"
#include "pellumar/testing/fakes/desktop/FakeFileManager.h"
#include "pellumar/testing/fakes/insertion/FakePasteboard.h"
#include "screens/transcribepage/TranscribeScreen.h"

namespace pellumar::app {
namespace {

using testing::CoordinatorRig;
using pellumar::testing::waitUntil;

// The upper limit of a wait, in milliseconds, not a fixed delay: what counts is that the condition
// comes true within it.
constexpr int waitMs = 30'000;

// A file that cannot be opened reads as a null string, which compares equal to an empty one; a
// missing export therefore shows up as a mismatch only against a text that has content.
QString text(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The page over a coordinator whose runs finish at once, with panels that answer what the test
// sets.
class TranscribeScreenTest : public ::testing::Test {
 protected:
  // The page comes last because its constructor dereferences the rig's coordinator and defaults.
  // The lambdas capture the fixture itself, so they read its fields when the page calls them, not
  // when they are set up here.
  void SetUp() override {
    rig.addEngine(QStringLiteral("whisper-small"));
    rig.make();
    TranscribeScreen::Services services;
    services.pasteboard = &pasteboard;
    services.fileManager = &files;
    // The answer is given inside the call, so a test can check the outcome as soon as the page's
    // method returns. An untouched field answers with an empty list or an empty path, which stands
    // for a cancelled panel.
    services.chooseRecordings = [this](auto answer) { answer(chosenRecordings); };
    services.chooseExportFile = [this](const QString& proposed, TranscriptExportFormat, auto answer) {
      proposedExports << proposed;
      answer(exportPath);
    };
    services.chooseFolder = [this](const QString& start, auto answer) {
      folderStarts << start;
      answer(chosenFolder);
    };
    services.openFolder = [this](const QString& folder) { openedFolders << folder; };
    // With the rig's root as the home folder, a folder below it is shown with a leading "~",
    // whatever the real home of the machine is.
    services.homeFolder = rig.root.path();
    services.now = [] { return QDateTime::currentDateTime(); };
    page = std::make_unique<TranscribeScreen>(*rig.coordinator, *rig.defaults, std::move(services));
  }

  // Transcribes a recording of that name and answers its transcript's id.
  QUuid transcribe(const QString& name) {
    // The size is taken before the enqueue, so the wait is for one more entry than there was; a
    // second or third call in the same test cannot be satisfied by an earlier transcript.
    const std::size_t before = rig.coordinator->history().size();
    page->enqueue({rig.recording(name)});
    // EXPECT rather than ASSERT: GoogleTest's fatal assertions return without a value and so do
    // not compile in a function that returns one.
    EXPECT_TRUE(waitUntil([&] { return rig.coordinator->history().size() > before; }, waitMs));
    EXPECT_TRUE(rig.settled());
    return rig.coordinator->history().front().id();
  }

  // No selection becomes an empty string, so a test can compare "nothing selected" and "this
  // transcript" in the same way.
  QString selected() const {
    const auto id = page->selectedTranscriptID();
    return id ? id->toString(QUuid::WithoutBraces) : QString();
  }
  static QString idText(const QUuid& id) { return id.toString(QUuid::WithoutBraces); }

  // Members are destroyed in reverse order, so the page, declared last, goes before the rig, the
  // pasteboard and the file manager it holds references or pointers to. Keep it last.
  CoordinatorRig rig;
  pellumar::testing::FakePasteboard pasteboard;
  platform::FakeFileManager files;
  QList<QUrl> chosenRecordings;
  QString exportPath;
  QStringList proposedExports;
  QString chosenFolder;
  QStringList folderStarts;
  QStringList openedFolders;
  std::unique_ptr<TranscribeScreen> page;
};

TEST_F(TranscribeScreenTest, AFinishedJobSelectsItsTranscriptOverTheOneBeingRead) {
  page->pageShown();
  EXPECT_FALSE(page->hasTranscript()) << "an empty history shows no card";
  const QUuid first = transcribe(QStringLiteral("First.wav"));
  EXPECT_EQ(selected(), idText(first));
  const QUuid second = transcribe(QStringLiteral("Second.wav"));
  EXPECT_EQ(selected(), idText(second));

  // Going back to First makes the next check count: the third job has to pull the selection away
  // from an older transcript, not merely from the newest.
  page->selectTranscript(idText(first));
  EXPECT_EQ(page->transcript().value(QStringLiteral("title")), QStringLiteral("First"));
  const QUuid third = transcribe(QStringLiteral("Third.wav"));
  EXPECT_EQ(selected(), idText(third));
  // The rows run newest first, so row 0 is Third and row 2 is First.
  const QVariantList rows = page->history();
  ASSERT_EQ(rows.size(), 3);
  EXPECT_TRUE(rows[0].toMap().value(QStringLiteral("selected")).toBool());
  EXPECT_FALSE(rows[2].toMap().value(QStringLiteral("selected")).toBool());

  // "View" on the finished first job goes back to it.
  QString firstJob;
  // The job is looked up by file name, so the test does not depend on the order of the queue. The
  // id found here is the job's; viewJob leads from it to the transcript the job produced.
  for (const QVariant& row : page->jobs()) {
    if (row.toMap().value(QStringLiteral("fileName")) == QStringLiteral("First.wav")) firstJob = row.toMap().value(QStringLiteral("id")).toString();
  }
  page->viewJob(firstJob);
  EXPECT_EQ(selected(), idText(first));
}

// One removal from a history of three. The positions all refer to the history as it was before the
// removal, and no value in selectedAfter means that no transcript is shown.
struct RemovalCase {
  const char* name;
  int selectedIndex;  // in the history, newest first
  int removedIndex;
  std::optional<int> selectedAfter;  // index in the history before the removal
};

class RemovalTable : public TranscribeScreenTest, public ::testing::WithParamInterface<RemovalCase> {};

// Removing the newest moves the selection to the entry that becomes the newest, even if an older
// one was selected. Removing the selected older entry clears the selection, and removing another
// older one leaves it alone.
TEST_P(RemovalTable, FollowsTheNewestAndForgetsTheRemovedSelection) {
  const RemovalCase& c = GetParam();
  page->pageShown();
  std::vector<QUuid> newestFirst;
  // Transcribed in the order C, B, A and inserted at the front, the ids end up as A, B, C,
  // matching the history's order: index 0 is A and index 2 is C.
  for (const char* name : {"C.wav", "B.wav", "A.wav"}) newestFirst.insert(newestFirst.begin(), transcribe(QString::fromLatin1(name)));
  page->selectTranscript(idText(newestFirst[c.selectedIndex]));

  // Asking only raises the question; the entry goes with confirmRemoval, which also takes the
  // question down.
  page->askToRemove(idText(newestFirst[c.removedIndex]));
  ASSERT_TRUE(page->removalAsked());
  page->confirmRemoval();
  EXPECT_FALSE(page->removalAsked());
  EXPECT_FALSE(rig.coordinator->savedTranscript(newestFirst[c.removedIndex]));
  // newestFirst still has the removed id, so the index needs no shift. In the case 2, 0, 1, C is
  // selected and A removed, and the selection is then B, at index 1 of the old order.
  EXPECT_EQ(selected(), c.selectedAfter ? idText(newestFirst[*c.selectedAfter]) : QString());
  EXPECT_EQ(page->hasTranscript(), c.selectedAfter.has_value());
}

// The last argument names the tests after their case. GoogleTest takes only letters, digits and
// underscores there, and no name twice, so the names are written without spaces.
INSTANTIATE_TEST_SUITE_P(TranscribeScreen, RemovalTable,
                         ::testing::Values(RemovalCase{"TheSelectedOlderOne", 2, 2, std::nullopt},
                                           RemovalCase{"AnotherOlderOne", 2, 1, 2},
                                           RemovalCase{"TheNewestWhileAnOlderIsSelected", 2, 0, 1},
                                           RemovalCase{"TheNewestWhileSelected", 0, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The entry asked about is the selected older one, because confirming its removal would clear the
// selection: a cancel that removed it anyway would show in both the history and the selection.
TEST_F(TranscribeScreenTest, CancellingTheRemovalKeepsTheEntryAndTheSelection) {
  page->pageShown();
  const QUuid older = transcribe(QStringLiteral("Older.wav"));
  transcribe(QStringLiteral("Newer.wav"));
  page->selectTranscript(idText(older));
  page->askToRemove(idText(older));
  page->cancelRemoval();
  EXPECT_FALSE(page->removalAsked());
  EXPECT_TRUE(rig.coordinator->savedTranscript(older));
  EXPECT_EQ(selected(), idText(older));
}

TEST_F(TranscribeScreenTest, CopyPutsTheShownTextOnTheClipboardAndLeavesItAloneWithNothingToCopy) {
  page->pageShown();
  transcribe(QStringLiteral("Talk.wav"));
  page->copyTranscript();
  EXPECT_EQ(pasteboard.text(), QStringLiteral("Hello there."));
  // The scripted transcript has different raw and formatted texts, so the two copies show that the
  // clipboard follows the switch.
  page->setShowsRaw(true);
  page->copyTranscript();
  EXPECT_EQ(pasteboard.text(), QStringLiteral("hello there"));

  // A transcript without a word: the clipboard keeps what another application put there.
  FileTranscript silent = testing::ScriptedTranscriber::transcriptOf(rig.recording(QStringLiteral("Quiet.wav")));
  // Both texts are emptied: the page still shows the raw one here, and a formatted text left in
  // place would make this more than a transcript without words.
  silent.rawText.clear();
  silent.formattedText.clear();
  // The next run finishes with exactly this transcript, so its id is known in advance and can be
  // waited for below.
  rig.transcriber.emitEvents({FileTranscriptionEvents::Finished{silent}});
  page->enqueue({rig.recording(QStringLiteral("Quiet.wav"))});
  ASSERT_TRUE(waitUntil([&] { return rig.coordinator->savedTranscript(silent.id).has_value(); }, waitMs));
  ASSERT_EQ(selected(), idText(silent.id));
  pasteboard.copyFromAnotherApplication({{{QStringLiteral("text/plain"), QByteArray("kept")}}});
  // The count is taken after the other application's copy, so only a write by the page can change
  // it. It would also catch a write that happened to leave the same text behind.
  const int writes = pasteboard.writes();
  page->copyTranscript();
  EXPECT_EQ(pasteboard.writes(), writes);
  EXPECT_EQ(pasteboard.text(), QStringLiteral("kept"));
}

TEST_F(TranscribeScreenTest, ShowInFilesAsksTheFileManagerForTheSavedFileOnlyWhileItIsThere) {
  page->pageShown();
  transcribe(QStringLiteral("Talk.wav"));
  const QString saved = *rig.coordinator->history().front().savedTextPath;
  EXPECT_TRUE(page->transcript().value(QStringLiteral("savedFileExists")).toBool());
  page->showTranscriptFile();
  EXPECT_EQ(files.shown, QStringList{saved});

  // The file manager's own message has to reach the page unchanged, and it stays until it is
  // dismissed.
  files.failure = QStringLiteral("No file manager answers.");
  page->showTranscriptFile();
  EXPECT_EQ(page->errorMessage(), QStringLiteral("No file manager answers."));
  page->dismissError();
  EXPECT_FALSE(page->hasError());

  // Nothing tells the page that the file has gone; the flag has to come from a look at the disk
  // when the transcript is asked for.
  ASSERT_TRUE(QFile::remove(saved));
  EXPECT_FALSE(page->transcript().value(QStringLiteral("savedFileExists")).toBool());
}

// showsRaw is what the page displays at the time of the export and rawBody what the file must then
// hold; the two differ for formats that do not follow the switch.
struct ExportCase {
  const char* name;
  const char* format;
  bool showsRaw;
  const char* extension;
  bool rawBody;  // the exported file holds the raw text rather than the formatted one
};

class ExportTable : public TranscribeScreenTest, public ::testing::WithParamInterface<ExportCase> {};

TEST_P(ExportTable, WritesTheRenderedTranscriptWhereTheUserChose) {
  const ExportCase& c = GetParam();
  page->pageShown();
  transcribe(QStringLiteral("Talk.wav"));
  page->setShowsRaw(c.showsRaw);
  // The chosen name differs from the proposed one, so a file written to the proposed path would
  // leave this one missing and fail the comparison.
  exportPath = rig.root.filePath(QStringLiteral("chosen.") + QLatin1String(c.extension));
  page->exportTranscript(QString::fromLatin1(c.format));

  ASSERT_EQ(proposedExports.size(), 1);
  // The proposal joins the output folder, the recording's name without its extension and the
  // format's extension: Talk.wav exported as Markdown gives Talk.md.
  EXPECT_EQ(proposedExports[0], QDir(rig.outputFolder()).filePath(QStringLiteral("Talk.") + QLatin1String(c.extension)));
  const auto format = *TranscriptExportFormats::fromString(QString::fromLatin1(c.format));
  const FileTranscript& t = rig.coordinator->history().front().transcript;
  EXPECT_EQ(text(exportPath), TranscriptExportFormats::render(format, t, c.rawBody));
  EXPECT_FALSE(page->hasError());
}

// Only Markdown follows the raw switch. Plain text, SRT and WebVTT are exported with the switch on
// and still have to hold the formatted rendering.
INSTANTIATE_TEST_SUITE_P(TranscribeScreen, ExportTable,
                         ::testing::Values(ExportCase{"PlainText", "plainText", true, "txt", false},
                                           ExportCase{"MarkdownFormatted", "markdown", false, "md", false},
                                           ExportCase{"MarkdownRaw", "markdown", true, "md", true},
                                           ExportCase{"SrtIgnoresRaw", "srt", true, "srt", false},
                                           ExportCase{"WebVttIgnoresRaw", "vtt", true, "vtt", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The whole list is compared, order included. Plain text is not in the menu, though
// exportTranscript accepts it, as the export table shows.
TEST_F(TranscribeScreenTest, TheExportMenuOffersMarkdownAndBothSubtitles) {
  QStringList titles;
  for (const QVariant& entry : page->exportFormats()) titles << entry.toMap().value(QStringLiteral("title")).toString();
  EXPECT_EQ(titles, (QStringList{"Markdown", "SRT Subtitles", "WebVTT Subtitles"}));
}

TEST_F(TranscribeScreenTest, AnExportThatCannotBeWrittenSaysSoAndACancelledOneWritesNothing) {
  page->pageShown();
  transcribe(QStringLiteral("Talk.wav"));
  // An empty path is the answer of a cancelled panel, which must not be reported as an error.
  exportPath.clear();
  page->exportTranscript(QStringLiteral("srt"));
  EXPECT_FALSE(page->hasError());

  // A folder that is a file: nothing can be written below it.
  const QString blocker = rig.root.filePath(QStringLiteral("not a folder"));
  QFile file(blocker);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  exportPath = blocker + QStringLiteral("/Talk.srt");
  page->exportTranscript(QStringLiteral("srt"));
  // The message names the file, not its full path. The reason after the colon comes in varying
  // words, so the next check only asks that there is one.
  EXPECT_TRUE(page->errorMessage().startsWith(QStringLiteral("Talk.srt could not be saved: "))) << qPrintable(page->errorMessage());
  EXPECT_GT(page->errorMessage().size(), QStringLiteral("Talk.srt could not be saved: ").size());
}

TEST_F(TranscribeScreenTest, EachSettingIsStoredFirstAndThenTakenByTheCoordinator) {
  auto& coordinator = *rig.coordinator;
  // The short id is stored as the full "whisper-large-v3-turbo". The rig registered only
  // whisper-small, so the chosen engine is listed last solely because it is chosen.
  page->chooseEngine(QStringLiteral("whisper"));
  EXPECT_EQ(rig.defaults->stringValue(FileTranscriptionPreferences::engineIDKey), QStringLiteral("whisper-large-v3-turbo"));
  EXPECT_EQ(coordinator.engineID(), QStringLiteral("whisper-large-v3-turbo"));
  EXPECT_EQ(page->engineOptions().last(), QStringLiteral("whisper-large-v3-turbo")) << "a chosen engine stays listed";
  // An empty id means the dictation's engine: the key is removed rather than stored empty, and the
  // unregistered engine leaves the list again.
  page->chooseEngine(QString());
  EXPECT_FALSE(rig.defaults->stringValue(FileTranscriptionPreferences::engineIDKey).has_value());
  EXPECT_EQ(coordinator.engineID(), std::nullopt);
  EXPECT_EQ(page->engineOptions(), (QStringList{QString(), QStringLiteral("whisper-small")}));
  EXPECT_EQ(page->engineTitle(QString()), QStringLiteral("Same as dictation"));

  page->chooseLanguage(QStringLiteral("hinglish"));
  EXPECT_EQ(FileTranscriptionPreferences::loadLanguage(*rig.defaults), LanguageProfile::hinglish());
  EXPECT_EQ(coordinator.language(), LanguageProfile::hinglish());
  EXPECT_EQ(page->languageSelection(), QStringLiteral("hinglish"));
  page->chooseLanguage(QStringLiteral("en"));
  EXPECT_EQ(coordinator.language(), (LanguageProfile{"en", TranscriptionOutputMode::spokenLanguage}));

  page->chooseFormatting(QStringLiteral("off"));
  EXPECT_EQ(rig.defaults->stringValue(FileTranscriptionPreferences::formattingModeKey), QStringLiteral("off"));
  EXPECT_EQ(coordinator.formattingMode(), TranscriptFormattingMode::off);
  EXPECT_EQ(page->formattingDetail(), QStringLiteral("Your exact words, untouched."));

  // The folder chooser opens on the folder in effect; cancelling it changes nothing.
  const QString before = coordinator.outputFolder();
  // chosenFolder is still empty here, so this first call is the cancelled one.
  page->chooseOutputFolder();
  EXPECT_EQ(folderStarts, QStringList{before});
  EXPECT_EQ(coordinator.outputFolder(), before);
  // The "." segment has to be gone from the folder the coordinator takes: Elsewhere/./Notes
  // becomes Elsewhere/Notes.
  chosenFolder = rig.root.filePath(QStringLiteral("Elsewhere/./Notes"));
  page->chooseOutputFolder();
  EXPECT_EQ(coordinator.outputFolder(), rig.root.filePath(QStringLiteral("Elsewhere/Notes")));
  // The stored folder is a URL; its path is cleaned before the comparison, so this check does not
  // depend on whether the "." was stored.
  EXPECT_EQ(QDir::cleanPath(FileTranscriptionPreferences::loadOutputFolder(*rig.defaults)->toLocalFile()),
            rig.root.filePath(QStringLiteral("Elsewhere/Notes")));
  EXPECT_EQ(page->outputFolder(), QStringLiteral("~/Elsewhere/Notes"));
}

TEST_F(TranscribeScreenTest, TheFolderCanBeShownOnlyWhileItExists) {
  page->useOutputFolder(rig.root.filePath(QStringLiteral("Gone")));
  EXPECT_FALSE(page->outputFolderExists());
  page->showOutputFolder();
  EXPECT_TRUE(openedFolders.isEmpty());
  // The folder is made behind the page's back, so outputFolderExists must look at the disk again
  // instead of keeping its earlier answer.
  ASSERT_TRUE(QDir().mkpath(rig.root.filePath(QStringLiteral("Gone"))));
  EXPECT_TRUE(page->outputFolderExists());
  page->showOutputFolder();
  EXPECT_EQ(openedFolders, QStringList{rig.root.filePath(QStringLiteral("Gone"))});
}

TEST_F(TranscribeScreenTest, TheQueueRowsCarryTheStatusTheLiveTextAndTheCaptionOfTheRunningJob) {
  // Holding the transcriber keeps the first job running, so the second stays queued while the rows
  // are read.
  rig.transcriber.hold();
  // 30 of 120 seconds are done: the row's progress is 30 / 120 = 0.25 and the caption reads "0:30
  // of 2:00".
  rig.transcriber.emitEvents({FileTranscriptionEvents::Progress{30, 120},
                              FileTranscriptionEvents::RawPieceAppended{FileTranscriptPiece{0, QStringLiteral("first words"), {}, 0, 30, {}, std::nullopt}}});
  chosenRecordings = {rig.recording(QStringLiteral("Long.wav")), rig.recording(QStringLiteral("Next.mp3"))};
  page->chooseFiles();
  // The live text arrives after chooseFiles has returned. The size is checked before the first row
  // is touched, as the rows may not be there yet.
  ASSERT_TRUE(waitUntil([&] {
    const QVariantList rows = page->jobs();
    return rows.size() == 2 && rows[0].toMap().value(QStringLiteral("liveText")) == QStringLiteral("first words");
  }, waitMs));
  const QVariantList rows = page->jobs();
  EXPECT_EQ(rows[0].toMap().value(QStringLiteral("status")), QStringLiteral("running"));
  EXPECT_DOUBLE_EQ(rows[0].toMap().value(QStringLiteral("progress")).toDouble(), 0.25);
  EXPECT_EQ(rows[1].toMap().value(QStringLiteral("status")), QStringLiteral("queued"));
  const QVariantMap captions = page->captions();
  // Captions are keyed by job id and the queued job has none, so the single entry must be the
  // running job's.
  EXPECT_EQ(captions.size(), 1);
  EXPECT_TRUE(captions.value(rows[0].toMap().value(QStringLiteral("id")).toString()).toString().contains(QStringLiteral("0:30 of 2:00")));

  // Cancelling leaves the row in the queue with its new status; it takes a dismissal to remove it.
  page->cancelJob(rows[1].toMap().value(QStringLiteral("id")).toString());
  EXPECT_EQ(page->jobs()[1].toMap().value(QStringLiteral("status")), QStringLiteral("cancelled"));
  page->dismissJob(rows[1].toMap().value(QStringLiteral("id")).toString());
  EXPECT_EQ(page->jobs().size(), 1);
}

}  // namespace
}  // namespace pellumar::app
