// Recordings handed to the assembled application are transcribed into text files, kept in the
// transcript history and announced; with audio history on, dictations keep their recordings, which
// the History section plays, exports and deletes.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWindow>

#include "AssembledApplicationFixture.h"
#include "pellumar/core/filetranscript/FileTranscriptionPreferences.h"
#include "pellumar/core/filetranscript/TranscriptExportFormat.h"
#include "pellumar/storage/audioexport/AudioArchiveExporter.h"
#include "pellumar/storage/preferences/AudioHistoryPreferences.h"
#include "pellumar/testing/ProcessTemporaryFolder.h"
#include "pellumar/testing/fakes/FakeAudioPlayback.h"
#include "pellumar/testing/fakes/desktop/FakeDesktopNotifications.h"
#include "pellumar/testing/fakes/desktop/FakeFileManager.h"
#include "screens/audiohistory/AudioHistoryPageModel.h"
#include "screens/settingswindow/SettingsWindowController.h"
#include "settingswindow/window/SettingsPageItems.h"

// A transcription's scratch files are made in the temporary folder: this process's own, so what is
// left there is the test's.
PELLUMAR_TEST_PROGRAM_OWNS_ITS_TEMPORARY_FOLDER();

namespace pellumar::app::assembled {
namespace {

// A recording dropped on the tray panel or opened with the application is transcribed by the
// model on this computer and saved as a text file named after it; its scratch files are gone.
TEST_F(AssembledApplicationTest, AHandedOverRecordingIsTranscribedIntoATextFileNamedAfterIt) {
  const QString scratch = pellumar::testing::ProcessTemporaryFolder::path();
  ASSERT_FALSE(scratch.isEmpty());
  ASSERT_EQ(QDir::tempPath(), scratch);
  const QString folder = home.filePath(QStringLiteral("Transcripts"));
  FileTranscriptionPreferences::saveOutputFolder(QUrl::fromLocalFile(folder), *identity);
  launch(Engine::whisper);
  const QString recording = home.filePath(QStringLiteral("Interview.wav"));
  ASSERT_TRUE(QFile::copy(SpeechFixtures::shared().speechWav16k, recording));

  app->transcribeRecordings({QUrl::fromLocalFile(recording)});
  // Handed over after the launch, the files are shown on the Transcribe page.
  ASSERT_NE(app->settingsWindow(), nullptr);
  QQuickWindow* window = app->settingsWindow()->window();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(waitUntil(
      [&] {
        QQuickItem* loader = testing::findItem(window->contentItem(), QStringLiteral("settingsPage"));
        return window->isVisible() && loader && loader->property("section").toString() == QLatin1String("Transcribe");
      },
      longWaitMs));
  const QString text = QDir(folder).filePath(QStringLiteral("Interview.txt"));
  ASSERT_TRUE(waitUntil([&] { return QFile::exists(text) && !app->fileTranscriptions()->isWorking(); }, longWaitMs));
  QFile saved(text);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(saved.readAll()), sentence + QLatin1Char('\n'));
  // Neither in the temporary folder nor in the private data folder where the window audio goes.
  for (const QString& place : {scratch, home.path()}) {
    QDirIterator leftovers(place, {QStringLiteral("pellumar-file-*")}, QDir::Dirs | QDir::Hidden,
                           QDirIterator::Subdirectories);
    EXPECT_FALSE(leftovers.hasNext()) << qPrintable(leftovers.next());
  }

  // The same recording again does not overwrite the first transcript.
  app->transcribeRecordings({QUrl::fromLocalFile(recording)});
  EXPECT_TRUE(waitUntil([&] { return QFile::exists(QDir(folder).filePath(QStringLiteral("Interview 2.txt"))); }, longWaitMs));

  // A file that holds no sound is refused by name, and the next one is still transcribed.
  const QString broken = home.filePath(QStringLiteral("Broken.mp3"));
  {
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no sound in here");
  }
  const auto failures = [&] {
    QStringList messages;
    for (const auto& job : app->fileTranscriptions()->jobs()) {
      if (job.status.kind == FileTranscriptionJob::Status::Kind::failed) messages << job.status.message;
    }
    return messages;
  };
  app->transcribeRecordings({QUrl::fromLocalFile(broken)});
  ASSERT_TRUE(waitUntil([&] { return !failures().isEmpty(); }, longWaitMs));
  EXPECT_EQ(failures().first(), QStringLiteral("Pellumar could not read the sound in Broken.mp3."));

  // "Transcribe File…" in the tray menu opens a panel of recordings; the one chosen there follows.
  QAction* transcribeFile = nullptr;
  for (QAction* action : app->statusItem().menu().actions()) {
    if (action->text() == QStringLiteral("Transcribe File\u2026")) transcribeFile = action;
  }
  ASSERT_NE(transcribeFile, nullptr);
  transcribeFile->trigger();
  QFileDialog* panel = nullptr;
  ASSERT_TRUE(waitUntil(
      [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
          if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) panel = dialog;
        }
        return panel != nullptr;
      },
      longWaitMs));
  EXPECT_EQ(panel->fileMode(), QFileDialog::ExistingFiles);
  EXPECT_TRUE(panel->nameFilters().first().startsWith(QStringLiteral("Recordings (*.mp3")));
  panel->setDirectory(home.path());
  panel->selectFile(recording);
  QMetaObject::invokeMethod(panel, "accept", Qt::DirectConnection);
  EXPECT_TRUE(waitUntil([&] { return QFile::exists(QDir(folder).filePath(QStringLiteral("Interview 3.txt"))); }, longWaitMs));
}

// A recording's text goes through the clean-up of the formatting mode chosen for files, as the
// application runs it: the fillers go, numbers are written as numbers and the sentence is cased and
// closed, in the text file and the history entry, while the entry keeps the engine's raw words.
TEST_F(AssembledApplicationTest, ATranscribedRecordingsTextIsCleanedUpAndWrittenInItsWrittenForms) {
  const QString folder = home.filePath(QStringLiteral("Transcripts"));
  FileTranscriptionPreferences::saveOutputFolder(QUrl::fromLocalFile(folder), *identity);
  ASSERT_NO_FATAL_FAILURE(launch());
  const QString heard = QStringLiteral("um we ship twenty five units on monday");
  engineHears(heard);
  const QString recording = home.filePath(QStringLiteral("Standup.wav"));
  ASSERT_TRUE(QFile::copy(SpeechFixtures::shared().speechWav16k, recording));

  app->transcribeRecordings({QUrl::fromLocalFile(recording)});
  const QString text = QDir(folder).filePath(QStringLiteral("Standup.txt"));
  const auto& files = *app->fileTranscriptions();
  ASSERT_TRUE(waitUntil([&] { return QFile::exists(text) && !files.isWorking(); }, longWaitMs));
  QFile saved(text);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QString formatted = QStringLiteral("We ship 25 units on Monday.");
  EXPECT_EQ(QString::fromUtf8(saved.readAll()), formatted + QLatin1Char('\n'));
  ASSERT_EQ(files.history().size(), 1u);
  EXPECT_EQ(files.history().front().transcript.formattedText, formatted);
  EXPECT_EQ(files.history().front().transcript.rawText, heard);
}

// The road of a file through the running application: the tool tip while it is worked on, the
// text file and the history entry, the "Transcript ready" notice whose click opens the Transcribe
// section, the file managers' action written at launch, and the erase of all data taking the
// transcript history with it.
TEST_F(AssembledApplicationTest, AFinishedRecordingIsKeptInTheHistoryAnnouncedAndErasedWithEverything) {
  const QString folder = home.filePath(QStringLiteral("Transcripts out"));
  FileTranscriptionPreferences::saveOutputFolder(QUrl::fromLocalFile(folder), *identity);
  pellumar::testing::FakeDesktopNotifications* notices = nullptr;
  configureEdge = [&](PellumarApplication::Platform& edge) {
    auto fake = std::make_unique<pellumar::testing::FakeDesktopNotifications>();
    notices = fake.get();
    edge.notifications = std::move(fake);
    edge.fileManagerExecutable = QStringLiteral("/usr/bin/Pellumar");
  };
  launch(Engine::whisper);
  EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("data/nemo/actions/pellumar-transcribe.nemo_action"))));

  const QString recording = home.filePath(QStringLiteral("Interview.wav"));
  ASSERT_TRUE(QFile::copy(SpeechFixtures::shared().speechWav16k, recording));
  app->transcribeRecordings({QUrl::fromLocalFile(recording)});
  EXPECT_TRUE(waitUntil(
      [&] {
        const QString tip = app->statusItem().icon().toolTip();
        return tip.contains(QStringLiteral("Transcribing a recording")) ||
               tip.contains(QStringLiteral("Recording queued for transcription"));
      },
      longWaitMs))
      << "the tray's tool tip tells of the job";
  ASSERT_TRUE(waitUntil([&] { return notices->posted.size() == 1; }, longWaitMs));
  EXPECT_EQ(notices->posted[0].title, QStringLiteral("Transcript ready"));
  EXPECT_TRUE(notices->posted[0].body.startsWith(QStringLiteral("Interview.wav \u2014 00:0"))) << qPrintable(notices->posted[0].body);
  const auto& files = *app->fileTranscriptions();
  ASSERT_EQ(files.history().size(), 1u);
  EXPECT_EQ(files.history()[0].savedTextPath, QDir(folder).filePath(QStringLiteral("Interview.txt")));
  const QString entryName = files.history()[0].id().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".json");
  const auto entries = [&] {
    QStringList found;
    QDirIterator it(home.filePath(QStringLiteral("data")), {entryName}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) found << it.next();
    return found;
  };
  ASSERT_EQ(entries().size(), 1);
  EXPECT_EQ(QFileInfo(entries().first()).dir().dirName(), QStringLiteral("Transcripts"));
  EXPECT_TRUE(waitUntil([&] { return app->statusItem().icon().toolTip().indexOf(QStringLiteral("recording")) < 0; }, longWaitMs))
      << "the tool tip says nothing of files once the queue is empty";

  // The window's QML is not part of this program; its root model is what the window shows.
  notices->click(notices->posted[0]);
  EXPECT_TRUE(waitUntil([&] { return app->settingsWindow()->root().selection() == SettingsSection::transcribe; }, longWaitMs));

  app->settingsNotifications().postDidEraseEverything();
  EXPECT_TRUE(files.history().empty());
  EXPECT_TRUE(entries().isEmpty());
  EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("Interview.txt")))) << "text files are the user's";
}

// A desktop without a notification server: the finished transcript is told of by the overlay's
// notice, in the words the notification would have had.
TEST_F(AssembledApplicationTest, WithoutANotificationServerAFinishedRecordingIsAnnouncedByTheOverlay) {
  pellumar::testing::FakeDesktopNotifications* notices = nullptr;
  configureEdge = [&](PellumarApplication::Platform& edge) {
    auto fake = std::make_unique<pellumar::testing::FakeDesktopNotifications>();
    fake->undelivered = platform::NoticeNotDelivered{platform::NoticeNotDelivered::Kind::noServer, {}};
    notices = fake.get();
    edge.notifications = std::move(fake);
  };
  launch(Engine::whisper);
  QObject watching;
  std::optional<HUDNotice> shown;
  QObject::connect(&app->state(), &AppState::changed, &watching, [&] {
    if (app->state().hudNotice()) shown = app->state().hudNotice();
  });
  const QString recording = home.filePath(QStringLiteral("Interview.wav"));
  ASSERT_TRUE(QFile::copy(SpeechFixtures::shared().speechWav16k, recording));
  app->transcribeRecordings({QUrl::fromLocalFile(recording)});
  ASSERT_TRUE(waitUntil([&] { return shown.has_value(); }, longWaitMs));
  EXPECT_EQ(shown->title, QStringLiteral("Transcript ready"));
  ASSERT_TRUE(shown->detail.has_value());
  EXPECT_TRUE(shown->detail->startsWith(QStringLiteral("Interview.wav \u2014 00:0"))) << qPrintable(*shown->detail);
  EXPECT_EQ(notices->posted.size(), 1) << "the desktop was asked first";
}

TEST_F(AssembledApplicationTest, WithAudioHistoryOnTheRecordingIsArchivedNotDeleted) {
  storage::AudioHistoryPreferences(*identity).setEnabled(true);
  launch();
  dictate(QStringLiteral("Keep this one."));
  auto* vault = app->history().openVault();
  ASSERT_TRUE(waitUntil(
      [&] {
        const auto archived = vault->audioArchiveCount();
        return archived.hasValue() && *archived == 1;
      },
      longWaitMs));
  const auto archived = vault->audioArchiveRecent(5);
  ASSERT_TRUE(archived.hasValue());
  ASSERT_EQ(archived->size(), 1u);
  EXPECT_EQ(archived->front().dictationID, records().front().id);
}

// The audio history's export as the application runs it: the recording opened by the store, its
// transcript from the history, one zip at the chosen place, and no work folder left behind.
TEST_F(AssembledApplicationTest, AnArchivedRecordingIsExportedOpenedWithItsTranscript) {
  storage::AudioHistoryPreferences(*identity).setEnabled(true);
  launch();
  dictate(QStringLiteral("Export this one."));
  auto* vault = app->history().openVault();
  ASSERT_TRUE(waitUntil(
      [&] {
        const auto archived = vault->audioArchiveCount();
        return archived.hasValue() && *archived == 1;
      },
      longWaitMs));
  const auto archived = vault->audioArchiveRecent(5);
  ASSERT_TRUE(archived.hasValue());

  // The work folder is made beside the destination, and a note naming it in the run-time folder;
  // the run-time folder is left as the session has it (the application's threads read the
  // environment), so only the notes that name a folder of this test's count.
  const QString notes = storage::AudioArchiveExporter::defaultEnvironment().temporaryDirectory;
  const auto leftBehind = [&] {
    QStringList found = QDir(home.path()).entryList({QStringLiteral(".PellumarAudioExport-*")},
                                                    QDir::AllEntries | QDir::Hidden | QDir::System);
    for (const QFileInfo& note : QDir(notes).entryInfoList({QStringLiteral("PellumarAudioExport-*")}, QDir::Files)) {
      QFile file(note.absoluteFilePath());
      if (file.open(QIODevice::ReadOnly) && QFile::decodeName(file.readAll()).startsWith(home.path())) {
        found << note.absoluteFilePath();
      }
    }
    return found;
  };
  const QString destination = home.filePath(QStringLiteral("Recordings.zip"));
  std::optional<std::optional<QString>> answer;
  app->exportAudioArchive(*archived, storage::AudioArchiveExportOptions{true}, destination,
                          [&](std::optional<QString> failure) { answer = failure; });
  ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }, longWaitMs));
  ASSERT_EQ(*answer, std::nullopt) << qPrintable(answer->value_or(QString()));

  auto unzipped = [&](const QString& name) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), destination, name});
    EXPECT_TRUE(unzip.waitForFinished(10'000));
    return unzip.readAllStandardOutput();
  };
  const QJsonObject manifest =
      QJsonDocument::fromJson(unzipped(QStringLiteral("PellumarAudioHistory/manifest.json"))).object();
  const QJsonObject entry = manifest.value(QStringLiteral("recordings")).toArray().at(0).toObject();
  EXPECT_EQ(entry.value(QStringLiteral("transcript")).toString(), QStringLiteral("Export this one."));
  const QByteArray audio = unzipped(QStringLiteral("PellumarAudioHistory/") + entry.value(QStringLiteral("fileName")).toString());
  EXPECT_TRUE(audio.startsWith("RIFF")) << "the opened recording, not the sealed file";
  EXPECT_EQ(leftBehind(), QStringList()) << "the work folder and its note are gone";
}

// The History section's Audio tab as the application builds it: the archived recording of a
// dictation is listed, plays from memory, is exported to the place the save panel names, and
// goes with Delete all once the confirmation is answered.
TEST_F(AssembledApplicationTest, TheAudioTabPlaysExportsAndDeletesTheArchivedRecording) {
  storage::AudioHistoryPreferences(*identity).setEnabled(true);
  auto playback = std::make_shared<platform::FakeAudioPlayback>();
  auto files = std::make_shared<platform::FakeFileManager>();
  const QString destination = home.filePath(QStringLiteral("Audio.zip"));
  QStringList proposed;
  configureEdge = [&](PellumarApplication::Platform& edge) {
    edge.audioPlayback = playback;
    edge.fileManager = files;
    edge.chooseSaveLocation = [&](QWindow*, const SaveLocationRequest& request, std::function<void(std::optional<QString>)> answer) {
      proposed << request.proposedName;
      answer(destination);
    };
  };
  launch();
  dictate(QStringLiteral("Archive and play this."));
  ASSERT_TRUE(app->settingsWindow() && app->settingsWindow()->audioHistoryPage());
  AudioHistoryPageModel& page = *app->settingsWindow()->audioHistoryPage();
  page.appeared();
  ASSERT_TRUE(waitUntil(
      [&] {
        page.audio().refresh();
        return page.audio().totalCount() == 1;
      },
      longWaitMs));
  const QString id = page.rows().at(0).toMap().value(QStringLiteral("id")).toString();

  page.togglePlayback(id);
  ASSERT_TRUE(waitUntil([&] { return page.audio().playingRecordID().has_value(); }, longWaitMs));
  ASSERT_EQ(playback->players.size(), 1u);
  EXPECT_TRUE(playback->players[0]->wav.startsWith("RIFF")) << "the opened recording, not the sealed file";
  ASSERT_TRUE(playback->finish(0));
  ASSERT_TRUE(waitUntil([&] { return !page.audio().playingRecordID(); }, longWaitMs));

  page.reveal(id);
  ASSERT_TRUE(waitUntil([&] { return files->shown.size() == 1; }, longWaitMs));
  EXPECT_TRUE(files->shown[0].endsWith(QStringLiteral(".wav")));

  page.setIncludeTranscripts(true);
  page.exportRecordings();
  ASSERT_TRUE(waitUntil([&] { return page.audio().statusMessage() == QStringLiteral("Exported 1 recording."); }, longWaitMs))
      << qPrintable(page.audio().errorMessageText());
  EXPECT_TRUE(proposed.value(0).startsWith(QStringLiteral("Pellumar-Audio-")));
  QProcess unzip;
  unzip.start(QStringLiteral("unzip"), {QStringLiteral("-l"), destination});
  ASSERT_TRUE(unzip.waitForFinished(10'000));
  const QString listing = QString::fromUtf8(unzip.readAllStandardOutput());
  EXPECT_TRUE(listing.contains(QStringLiteral("PellumarAudioHistory/manifest.json"))) << qPrintable(listing);
  EXPECT_TRUE(listing.contains(QStringLiteral(".wav"))) << qPrintable(listing);

  page.askDeleteAll();
  EXPECT_EQ(page.alertMessage(), QStringLiteral("All 1 audio files will be permanently removed."));
  page.confirmDelete();
  ASSERT_TRUE(waitUntil([&] { return page.audio().totalCount() == 0 && !page.hasRecords(); }, longWaitMs));
  EXPECT_EQ(page.message(), QStringLiteral("1 recording deleted."));
  EXPECT_EQ(*app->history().openVault()->audioArchiveCount(), 0);
}

// The Transcribe page as the application builds it: a recording handed over as a drop is, and one
// chosen in the page's panel, transcribed with the generated model into the output folder; the
// newest is selected, and its subtitles export where the save panel says.
TEST_F(AssembledApplicationTest, TheTranscribePageTranscribesDroppedAndChosenRecordingsAndExportsSubtitles) {
  const QString folder = home.filePath(QStringLiteral("Transcripts"));
  FileTranscriptionPreferences::saveOutputFolder(QUrl::fromLocalFile(folder), *identity);
  launch(Engine::whisper);
  TranscribeScreen* page = app->transcribePage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(app->settingsWindow()->root().transcribePage(), page);
  page->pageShown();
  const auto& files = *app->fileTranscriptions();
  const auto visiblePanel = [] {
    QFileDialog* found = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) found = dialog;
    }
    return found;
  };

  const QString dropped = home.filePath(QStringLiteral("Dropped.wav"));
  ASSERT_TRUE(QFile::copy(SpeechFixtures::shared().speechWav16k, dropped));
  // What the page's drop area hands over: every dropped file, the text file among them.
  page->enqueue({QUrl::fromLocalFile(home.filePath(QStringLiteral("notes.txt"))), QUrl::fromLocalFile(dropped)});
  EXPECT_EQ(page->errorMessage(), QStringLiteral("notes.txt is not a recording Pellumar can open. Use MP3, M4A, WAV, AIFF, FLAC, MP4 or MOV."));
  const QString droppedText = QDir(folder).filePath(QStringLiteral("Dropped.txt"));
  ASSERT_TRUE(waitUntil([&] { return QFile::exists(droppedText) && !files.isWorking(); }, longWaitMs));
  ASSERT_FALSE(files.history().empty());
  EXPECT_EQ(page->selectedTranscriptID(), files.history().front().id());
  EXPECT_EQ(page->transcript().value(QStringLiteral("text")).toString(), sentence);

  const QString chosen = home.filePath(QStringLiteral("Chosen.wav"));
  ASSERT_TRUE(QFile::copy(SpeechFixtures::shared().speechWav16k, chosen));
  page->chooseFiles();
  QFileDialog* panel = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (panel = visiblePanel()) != nullptr; }, longWaitMs));
  EXPECT_EQ(panel->fileMode(), QFileDialog::ExistingFiles);
  EXPECT_EQ(panel->labelText(QFileDialog::Accept), QStringLiteral("Transcribe"));
  panel->setDirectory(home.path());
  panel->selectFile(chosen);
  QMetaObject::invokeMethod(panel, "accept", Qt::DirectConnection);
  const QString chosenText = QDir(folder).filePath(QStringLiteral("Chosen.txt"));
  ASSERT_TRUE(waitUntil([&] { return QFile::exists(chosenText) && !files.isWorking(); }, longWaitMs));
  QFile text(chosenText);
  ASSERT_TRUE(text.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(text.readAll()), sentence + QLatin1Char('\n'));
  const FileTranscript newest = files.history().front().transcript;
  EXPECT_EQ(newest.sourceFileName, QStringLiteral("Chosen.wav"));
  EXPECT_EQ(page->selectedTranscriptID(), newest.id);

  // Subtitles through the save panel, which proposes the transcript's name in the output folder.
  ASSERT_TRUE(waitUntil([&] { return visiblePanel() == nullptr; }, longWaitMs));
  page->exportTranscript(QStringLiteral("srt"));
  ASSERT_TRUE(waitUntil([&] { return (panel = visiblePanel()) != nullptr; }, longWaitMs));
  EXPECT_EQ(panel->acceptMode(), QFileDialog::AcceptSave);
  const QString subtitles = home.filePath(QStringLiteral("Chosen subtitles.srt"));
  panel->selectFile(subtitles);
  QMetaObject::invokeMethod(panel, "accept", Qt::DirectConnection);
  ASSERT_TRUE(waitUntil([&] { return QFile::exists(subtitles); }, longWaitMs));
  QFile srt(subtitles);
  ASSERT_TRUE(srt.open(QIODevice::ReadOnly));
  const QString written = QString::fromUtf8(srt.readAll());
  EXPECT_EQ(written, TranscriptExportFormats::render(TranscriptExportFormat::srt, newest, false));
  EXPECT_TRUE(written.startsWith(QStringLiteral("1\n00:00:0"))) << qPrintable(written);
  EXPECT_TRUE(written.contains(sentence)) << qPrintable(written);
  EXPECT_FALSE(page->hasError()) << qPrintable(page->errorMessage());
}

}  // namespace
}  // namespace pellumar::app::assembled
