// Pictures of the Transcribe page for a look by eye, all in one run: the empty page, the drop
// zone while files are dragged over it, the error banner after a drop of files it cannot take,
// the queue with a job of every status, the transcript card formatted and raw, the export menu,
// the removal alert, the settings card with each menu open, and the list of saved transcripts. On
// the way it checks that each state shows and that files dropped on the page reach the queue in
// their order. A test program, never installed; it fails on any QML warning or error.
#include <QDir>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <vector>
#include <QtQml/qqmlextensionplugin.h>

#include "../../settingswindow/window/InertWindowHooks.h"
#include "DesignSystem.h"
#include "VornTokens.h"
#include "filetranscription/CoordinatorRig.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/fakes/FakeDisplayAccessibility.h"
#include "pellumar/testing/fakes/desktop/FakeFileManager.h"
#include "pellumar/testing/fakes/insertion/FakePasteboard.h"
#include "screens/settingswindow/SettingsWindowController.h"
#include "settingswindow/window/SettingsPageItems.h"
#include "support/ShotFolder.h"
#include "screens/transcribepage/TranscribeScreen.h"

Q_IMPORT_QML_PLUGIN(Pellumar_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_HistoryPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_SettingsPlugin)

namespace {

using namespace pellumar;
using namespace pellumar::app;
using pellumar::app::testing::findItem;
using pellumar::app::testing::scrollTo;
using pellumar::testing::waitUntil;

bool visible(QQuickWindow* window, const QString& name) {
  QQuickItem* item = findItem(window->contentItem(), name);
  return item && item->isVisible();
}

// Menus and alerts are popups, found among the window's objects rather than its items.
bool popupShown(QQuickWindow* window, const QString& name) {
  QObject* popup = window->findChild<QObject*>(name);
  return popup && popup->property("visible").toBool();
}

void collectRows(QQuickItem* item, const QString& prefix, std::vector<QQuickItem*>& rows) {
  if (!item || !item->isVisible()) return;
  if (item->objectName().startsWith(prefix)) rows.push_back(item);
  for (QQuickItem* child : item->childItems()) collectRows(child, prefix, rows);
}

// Whether the card named `card` shows every one of its `count` rows (items named `prefix`…)
// whole: each row as tall as its content asks, and inside the card, which clips what lies
// beyond it. Says which row is cut when one is.
QString rowsCutIn(QQuickWindow* window, const QString& card, const QString& prefix, std::size_t count) {
  QQuickItem* cardItem = findItem(window->contentItem(), card);
  if (!cardItem || !cardItem->isVisible()) return card + QStringLiteral(" is not shown");
  std::vector<QQuickItem*> rows;
  collectRows(cardItem, prefix, rows);
  if (rows.size() != count) return QStringLiteral("%1 shows %2 of %3 rows").arg(card).arg(rows.size()).arg(count);
  for (QQuickItem* row : rows) {
    const QRectF inCard = row->mapRectToItem(cardItem, QRectF(0, 0, row->width(), row->height()));
    if (row->height() + 0.5 < row->implicitHeight() || inCard.top() < -0.5 || inCard.bottom() > cardItem->height() + 0.5) {
      return QStringLiteral("%1: row %2 is cut (%3 high of %4, %5 to %6 in a card %7 high)")
          .arg(card, row->objectName())
          .arg(row->height())
          .arg(row->implicitHeight())
          .arg(inCard.top())
          .arg(inCard.bottom())
          .arg(cardItem->height());
    }
  }
  return {};
}

constexpr int waitMs = 5000;

// Opens or closes the pop-up list of the picker named `name`.
void setMenuOpen(QQuickWindow* window, const QString& name, bool open) {
  QQuickItem* picker = findItem(window->contentItem(), name);
  QObject* list = picker ? picker->findChild<QObject*>(QStringLiteral("pickerList")) : nullptr;
  if (list) QMetaObject::invokeMethod(list, open ? "open" : "close");
}

void click(QQuickWindow* window, QQuickItem* item) {
  if (!item) return;
  const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
  QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

FileTranscript transcript(const QString& file, const QString& raw, const QString& formatted, double seconds,
                          const QDateTime& createdAt, TranscriptFormattingMode mode = TranscriptFormattingMode::smart) {
  std::vector<FileTranscriptSegment> segments{{formatted.left(60), 0, seconds / 2, {}, std::nullopt},
                                              {formatted.mid(60, 60), seconds / 2, seconds, {}, std::nullopt}};
  return FileTranscript{QUuid::createUuid(), file, QStringLiteral("whisper-small"), LanguageProfile::english(), mode,
                        raw, formatted, segments, seconds, createdAt};
}

const QString interviewRaw = QStringLiteral(
    "so um the first thing we looked at was the the river crossing and uh how the old bridge was built in "
    "eighteen ninety two which is older than most people think");
const QString interviewFormatted = QStringLiteral(
    "The first thing we looked at was the river crossing, and how the old bridge was built in 1892 \u2014 "
    "which is older than most people think.\n\nAfter that we walked along the east bank, where the mill used "
    "to stand, and talked with two of the families who still farm the land above it.");

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QGuiApplication::setQuitOnLastWindowClosed(false);
  pellumar::app::testing::ShotFolder shots(app);
  // A change shows: its motion runs its course on the pictures' clock.
  const auto settle = [&shots] { shots.letPass(80); };
  const auto save = [&shots](QQuickWindow* window, const QString& name) { return shots.save(window, name, 600); };
  const auto expect = [&shots](bool holds, const char* what) {
    if (!holds) shots.fail(QString::fromLatin1(what));
  };

  platform::FakeDisplayAccessibility accessibility;
  design::VornTokens::useDisplayAccessibility(&accessibility);
  design::VornTokens::useDataFolders(design::DesignSystem::dataFolders());

  // Two transcripts of earlier runs, made once the empty page has been drawn.
  pellumar::app::testing::CoordinatorRig rig;
  const QDateTime morning = QDateTime::currentDateTime().addDays(-2);
  const std::vector<FileTranscript> earlier{
      transcript(QStringLiteral("Team standup 2026-03-02 with a rather long name from the recorder app.m4a"),
                 QStringLiteral("ok so today"), QStringLiteral("OK, so today we ship the new export."), 754, morning),
      transcript(QStringLiteral("Lecture 4.mp4"), QStringLiteral("welcome back"), QStringLiteral("Welcome back."), 3723,
                 morning.addDays(-1), TranscriptFormattingMode::off)};
  // No engine yet: the first job fails for want of a model.
  FileTranscriptionCoordinator& coordinator = rig.make();

  InMemorySettingsStore standard;
  SettingsNotifications notifications;
  pellumar::testing::FakePasteboard pasteboard;
  platform::FakeFileManager files;
  TranscribeScreen::Services services;
  services.pasteboard = &pasteboard;
  services.fileManager = &files;
  services.homeFolder = rig.root.path();
  // The running job started ten seconds ago as far as its caption knows.
  services.now = [] { return QDateTime::currentDateTime().addSecs(10); };
  pellumar::testing::setInert(services.chooseRecordings, services.chooseExportFile, services.chooseFolder,
                              services.openFolder);
  TranscribeScreen page(coordinator, *rig.defaults, std::move(services));
  SettingsWindowController controller(standard, notifications, pellumar::app::windowtest::inertWindowHooks());
  controller.root().setTranscribePage(&page);
  controller.show(false);
  QQuickWindow* window = controller.window();
  if (!window || !QTest::qWaitForWindowExposed(window)) return 2;
  // At the size the window opens with, as a user first meets the page.
  window->resize(pellumar::app::SettingsWindowFit::preferredContentSize);

  // The empty page: nothing selected, no card, no queue.
  notifications.postShowSettingsSection(QStringLiteral("Transcribe"));
  settle();
  settle();
  expect(visible(window, QStringLiteral("transcribeDropZone")), "the drop zone is not shown");
  expect(visible(window, QStringLiteral("transcribeHistoryEmpty")), "the empty history says nothing");
  expect(!visible(window, QStringLiteral("transcribeTranscriptCard")), "an empty history shows a transcript card");
  save(window, QStringLiteral("transcribe-empty"));

  // Files dragged over the page, then dropped: a folder, a text file and a recording.
  QMimeData dragged;
  const QString folder = rig.root.filePath(QStringLiteral("Field notes"));
  QDir().mkpath(folder);
  const QList<QUrl> urls{QUrl::fromLocalFile(folder), rig.recording(QStringLiteral("notes.txt")),
                         rig.recording(QStringLiteral("Harbour walk.mp3"))};
  dragged.setUrls(urls);
  const QPoint over(window->width() * 2 / 3, 200);
  QDragEnterEvent enter(over, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window, &enter);
  QDragMoveEvent move(over, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window, &move);
  settle();
  save(window, QStringLiteral("transcribe-drag-highlight"));
  QDropEvent drop(over, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window, &drop);
  settle();
  expect(drop.isAccepted(), "the drop was not accepted");
  expect(coordinator.jobs().size() == 1 && coordinator.jobs()[0].fileURL.fileName() == QStringLiteral("Harbour walk.mp3"),
         "the dropped recording is not queued");
  expect(coordinator.errorMessage() == QStringLiteral("2 files are not recordings Pellumar can open. Use MP3, M4A, WAV, AIFF, FLAC, MP4 or MOV."),
         "the refused files are not named");
  waitUntil([&] { return !coordinator.isWorking(); }, waitMs);
  settle();
  expect(visible(window, QStringLiteral("transcribeErrorBanner")), "the error banner is not shown");
  save(window, QStringLiteral("transcribe-error-banner"));
  page.dismissError();

  // A job of every status: failed (no model yet), done, cancelled, transcribing and waiting; the
  // earlier transcripts first, their jobs taken off the list.
  rig.addEngine(QStringLiteral("whisper-small"));
  // As the application does once its engine registry is built.
  emit page.settingsChanged();
  for (auto t = earlier.rbegin(); t != earlier.rend(); ++t) {
    rig.transcriber.emitEvents({FileTranscriptionEvents::Finished{*t}});
    page.enqueue({rig.recording(t->sourceFileName)});
    waitUntil([&] { return coordinator.savedTranscript(t->id).has_value(); }, waitMs);
    rig.settled();
    page.dismissJob(coordinator.jobs().back().id.toString(QUuid::WithoutBraces));
  }
  expect(page.selectedTranscriptID() == earlier[0].id, "the newest transcript is not selected");
  const FileTranscript interview =
      transcript(QStringLiteral("Interview with the Lindqvist family.wav"), interviewRaw, interviewFormatted, 1312,
                 QDateTime::currentDateTime());
  rig.transcriber.emitEvents({FileTranscriptionEvents::Finished{interview}});
  page.enqueue({rig.recording(QStringLiteral("Interview with the Lindqvist family.wav"))});
  waitUntil([&] { return coordinator.savedTranscript(interview.id).has_value(); }, waitMs);
  rig.settled();
  rig.transcriber.hold();
  rig.transcriber.emitEvents(
      {FileTranscriptionEvents::Progress{30, 120},
       FileTranscriptionEvents::RawPieceAppended{FileTranscriptPiece{0, QStringLiteral("good morning everyone and thanks for coming"), {}, 0, 15, {}, std::nullopt}},
       FileTranscriptionEvents::FormattedTextUpdated{QStringLiteral("Good morning everyone, and thanks for coming.")},
       FileTranscriptionEvents::RawPieceAppended{FileTranscriptPiece{1, QStringLiteral("today we look at the budget for the spring term"), {}, 15, 30, {}, std::nullopt}}});
  page.enqueue({rig.recording(QStringLiteral("Board meeting.m4a")), rig.recording(QStringLiteral("Voice memo 12.aiff")),
                rig.recording(QStringLiteral("Podcast draft.flac"))});
  waitUntil([&] { return coordinator.jobs().size() == 5 && !coordinator.jobs()[2].rawPieces.isEmpty() && coordinator.jobs()[2].rawPieces.size() == 2; }, waitMs);
  page.cancelJob(coordinator.jobs()[4].id.toString(QUuid::WithoutBraces));
  settle();
  QQuickItem* running = findItem(window->contentItem(), QStringLiteral("transcribeJob-Board meeting.m4a"));
  QQuickItem* live = findItem(running, QStringLiteral("transcribeLiveText"));
  QQuickItem* caption = findItem(running, QStringLiteral("transcribeJobCaption"));
  expect(live && live->isVisible(), "the live text is not shown");
  expect(caption && caption->isVisible() && caption->property("text").toString().contains(QStringLiteral("under a minute left")),
         "the caption is not shown");
  expect(live && live->height() <= 200, "the live text is taller than 200");
  scrollTo(window, QStringLiteral("transcribeQueueCard"));
  const auto expectWhole = [&](const QString& card, const QString& prefix, std::size_t count) {
    const QString cut = rowsCutIn(window, card, prefix, count);
    if (!cut.isEmpty()) shots.fail(cut);
  };
  expectWhole(QStringLiteral("transcribeQueueCard"), QStringLiteral("transcribeJob-"), 5);
  save(window, QStringLiteral("transcribe-queue"));

  // The page built anew over a queue and a list that are already there, as the application
  // opens it after recordings were dropped on the tray icon or opened from the file manager.
  notifications.postShowSettingsSection(QStringLiteral("General"));
  settle();
  notifications.postShowSettingsSection(QStringLiteral("Transcribe"));
  settle();
  settle();
  expectWhole(QStringLiteral("transcribeQueueCard"), QStringLiteral("transcribeJob-"), 5);
  expectWhole(QStringLiteral("transcribeHistoryCard"), QStringLiteral("transcribeHistory-"), 3);
  save(window, QStringLiteral("transcribe-queue-reopened"));
  scrollTo(window, QStringLiteral("transcribeTranscriptCard"));
  settle();
  save(window, QStringLiteral("transcribe-transcript-reopened"));
  scrollTo(window, QStringLiteral("transcribeHistoryCard"));
  settle();
  save(window, QStringLiteral("transcribe-history-reopened"));

  // The finished interview is selected: its card, formatted and raw.
  expect(page.selectedTranscriptID() == interview.id, "the finished transcript is not selected");
  scrollTo(window, QStringLiteral("transcribeTranscriptCard"));
  expect(visible(window, QStringLiteral("transcribeTranscriptCard")), "the transcript card is not shown");
  save(window, QStringLiteral("transcribe-transcript-formatted"));
  page.setShowsRaw(true);
  settle();
  save(window, QStringLiteral("transcribe-transcript-raw"));
  page.setShowsRaw(false);

  // The export menu.
  click(window, findItem(window->contentItem(), QStringLiteral("transcribeExport")));
  // The menu opens a moment after the click on the wall clock: it is waited for.
  expect(QTest::qWaitFor([&] { return popupShown(window, QStringLiteral("transcribeExportMenu")); }, 10'000),
         "the export menu does not open");
  settle();
  save(window, QStringLiteral("transcribe-export-menu"));
  QTest::keyClick(window, Qt::Key_Escape);
  settle();

  // The settings card, with each menu open.
  scrollTo(window, QStringLiteral("transcribeSettingsCard"));
  settle();
  save(window, QStringLiteral("transcribe-settings"));
  for (const char* picker : {"transcribeEnginePicker", "transcribeLanguagePicker"}) {
    setMenuOpen(window, QString::fromLatin1(picker), true);
    settle();
    save(window, QStringLiteral("transcribe-settings-") + QString::fromLatin1(picker).mid(10).toLower());
    // Escape closes an open list, as it does a menu.
    QTest::keyClick(window, Qt::Key_Escape);
    QQuickItem* item = findItem(window->contentItem(), QString::fromLatin1(picker));
    QObject* list = item ? item->findChild<QObject*>(QStringLiteral("pickerList")) : nullptr;
    expect(list && shots.letPassUntil([list] { return !list->property("visible").toBool(); }, 2000),
           "Escape leaves a picker's list open");
    setMenuOpen(window, QString::fromLatin1(picker), false);
    settle();
  }
  // And the export menu, which Escape closed above.
  expect(!popupShown(window, QStringLiteral("transcribeExportMenu")), "Escape leaves the export menu open");
  page.chooseFormatting(QStringLiteral("off"));
  settle();
  save(window, QStringLiteral("transcribe-settings-verbatim"));

  // The saved transcripts, and the removal asked about.
  scrollTo(window, QString());
  settle();
  expect(visible(window, QStringLiteral("transcribeHistoryCard")), "the history card is not shown");
  expectWhole(QStringLiteral("transcribeHistoryCard"), QStringLiteral("transcribeHistory-"), 3);
  save(window, QStringLiteral("transcribe-history"));
  page.askToRemove(earlier[1].id.toString(QUuid::WithoutBraces));
  expect(QTest::qWaitFor([&] { return popupShown(window, QStringLiteral("transcribeRemovalAlert")); }, 10'000),
         "the removal alert is not shown");
  settle();
  save(window, QStringLiteral("transcribe-removal-alert"));
  page.cancelRemoval();
  settle();
  expect(!page.removalAsked(), "the alert's Cancel left the removal asked");

  rig.transcriber.letGo();
  return shots.exitCode();
}
