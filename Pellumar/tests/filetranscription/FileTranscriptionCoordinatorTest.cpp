/*
 * Drives a FileTranscriptionCoordinator through a CoordinatorRig, which supplies a scripted
 * transcriber, fake engines and a settings store. A test adds engines, scripts or holds the
 * transcriber, calls make() and enqueues recordings, then reads the jobs, the message and the
 * history. Runs report back through work posted to the coordinator, so tests wait with settled()
 * or waitUntil before they look. Holding the transcriber freezes a run at a known point, which the
 * tests on cancelling, quitting and engine leases depend on.
 */
#include <gtest/gtest.h>

#include "filetranscription/CoordinatorRig.h"
#include "pellumar/core/engine/SelectedEnginePreferences.h"
#include "pellumar/core/language/LanguagePreferences.h"
#include "pellumar/testing/QtPrinters.h"

namespace pellumar::app {
namespace {

using testing::CoordinatorRig;
using pellumar::testing::waitUntil;
using Kind = FileTranscriptionJob::Status::Kind;

// Follows the count when several files are refused; a single refused file is named instead.
const QString plural = QStringLiteral(" files are not recordings Pellumar can open. Use MP3, M4A, WAV, AIFF, FLAC, MP4 or MOV.");

// Two calls to enqueue in a row and what the list and the message must be after the second. No
// message is written as nullopt.
struct EnqueueCase {
  const char* name;
  QStringList earlierMessageFiles;  // enqueued first, to leave a message behind
  QStringList files;
  QStringList queuedNames;                 // in order
  std::optional<QString> message;          // after the call
};

class EnqueueTable : public ::testing::TestWithParam<EnqueueCase> {};

TEST_P(EnqueueTable, QueuesTheSupportedFilesOnceAndNamesTheRefusedOnes) {
  const EnqueueCase& c = GetParam();
  CoordinatorRig rig;
  rig.transcriber.hold();  // nothing finishes while the list is looked at
  rig.addEngine(QStringLiteral("whisper-small"));
  auto& coordinator = rig.make();
  QList<QUrl> earlier;
  for (const auto& name : c.earlierMessageFiles) earlier << rig.recording(name);
  // In most rows this list is empty, and the call then changes nothing.
  coordinator.enqueue(earlier);
  QList<QUrl> files;
  for (const auto& name : c.files) files << rig.recording(name);
  coordinator.enqueue(files);

  QStringList queued;
  for (const auto& job : coordinator.jobs()) queued << job.fileURL.fileName();
  EXPECT_EQ(queued, c.queuedNames);
  EXPECT_EQ(coordinator.errorMessage(), c.message);
}

// The held transcriber keeps the first a.wav pending, so the second call adds no job for it.
// Interview.WAV shows that the ending is matched in either case, and "c" that a name without an
// ending is refused. An empty call keeps the old message, while a call with a good recording
// clears it.
INSTANTIATE_TEST_SUITE_P(
    FileTranscriptionCoordinator, EnqueueTable,
    ::testing::Values(
        EnqueueCase{"EmptyListKeepsTheEarlierMessage", {QStringLiteral("notes.txt")}, {}, {},
                    QStringLiteral("notes.txt is not a recording Pellumar can open. Use MP3, M4A, WAV, AIFF, FLAC, MP4 or MOV.")},
        EnqueueCase{"DuplicatesInOneCallQueueOnce", {}, {QStringLiteral("a.wav"), QStringLiteral("a.wav"), QStringLiteral("b.mp3")},
                    {QStringLiteral("a.wav"), QStringLiteral("b.mp3")}, std::nullopt},
        EnqueueCase{"AFileStillPendingIsNotQueuedAgain", {QStringLiteral("a.wav")}, {QStringLiteral("a.wav")},
                    {QStringLiteral("a.wav")}, std::nullopt},
        EnqueueCase{"TextBesideARecordingNamesTheTextFile", {}, {QStringLiteral("notes.txt"), QStringLiteral("Interview.WAV")},
                    {QStringLiteral("Interview.WAV")},
                    QStringLiteral("notes.txt is not a recording Pellumar can open. Use MP3, M4A, WAV, AIFF, FLAC, MP4 or MOV.")},
        EnqueueCase{"ThreeRefusedFilesAreCounted", {}, {QStringLiteral("a.txt"), QStringLiteral("b.pdf"), QStringLiteral("c")},
                    {}, QStringLiteral("3") + plural},
        EnqueueCase{"AGoodCallClearsTheEarlierMessage", {QStringLiteral("notes.txt")}, {QStringLiteral("a.m4a")},
                    {QStringLiteral("a.m4a")}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FileTranscriptionCoordinator, AFileIsQueuedAgainOnceItsEarlierJobHasEnded) {
  CoordinatorRig rig;
  rig.addEngine(QStringLiteral("whisper-small"));
  auto& coordinator = rig.make();
  const QUrl file = rig.recording(QStringLiteral("a.wav"));
  // The second address goes through "/./", so its text differs although it names the same file;
  // duplicates are found by file, not by spelling.
  coordinator.enqueue({file, QUrl::fromLocalFile(QFileInfo(file.toLocalFile()).path() + QStringLiteral("/./a.wav"))});
  ASSERT_EQ(coordinator.jobs().size(), 1u) << "one file named two ways is one job";
  ASSERT_TRUE(rig.settled());
  coordinator.enqueue({file});
  // The ended job stays in the list and the new one is added behind it. They need different ids
  // because cancel and dismiss find a job by its id.
  ASSERT_EQ(coordinator.jobs().size(), 2u);
  EXPECT_NE(coordinator.jobs()[0].id, coordinator.jobs()[1].id);
}

TEST(FileTranscriptionCoordinator, JobsRunOneAtATimeInOrderAndEachFinishedOneIsSavedAndAnnounced) {
  CoordinatorRig rig;
  rig.addEngine(QStringLiteral("whisper-small"));
  auto& coordinator = rig.make();
  std::vector<QString> finished;
  int changes = 0;
  // Both hooks have to be set after make(), which puts inert ones in their place.
  coordinator.onJobFinished = [&](const FileTranscript& transcript) { finished.push_back(transcript.sourceFileName); };
  coordinator.onStateChange = [&] {
    ++changes;
    // Counted at every announced change, so two jobs running together would show even if it lasted
    // a moment.
    const auto running = std::count_if(coordinator.jobs().begin(), coordinator.jobs().end(),
                                       [](const auto& job) { return job.status.kind == Kind::running; });
    EXPECT_LE(running, 1);
  };
  // Each run reports these three events before it returns its transcript; they are the source of
  // the pieces, text and seconds checked on the jobs below.
  rig.transcriber.emitEvents({FileTranscriptionEvents::Progress{30, 60},
                              FileTranscriptionEvents::RawPieceAppended{FileTranscriptPiece{0, QStringLiteral("hello there"), {}, 0, 30, {}, std::nullopt}},
                              FileTranscriptionEvents::FormattedTextUpdated{QStringLiteral("Hello there.")}});
  coordinator.enqueue({rig.recording(QStringLiteral("one.wav"))});
  // Queued while the first runs: the same drain takes it.
  coordinator.enqueue({rig.recording(QStringLiteral("two.mp3"))});
  ASSERT_TRUE(rig.settled());
  EXPECT_EQ(finished, (std::vector<QString>{QStringLiteral("one.wav"), QStringLiteral("two.mp3")}));
  ASSERT_EQ(coordinator.history().size(), 2u);
  EXPECT_EQ(coordinator.history()[0].transcript.sourceFileName, QStringLiteral("two.mp3")) << "newest first";
  for (const auto& job : coordinator.jobs()) {
    ASSERT_EQ(job.status.kind, Kind::finished);
    EXPECT_TRUE(coordinator.savedTranscript(job.status.transcriptID).has_value());
    EXPECT_EQ(job.rawPieces, QStringList{QStringLiteral("hello there")});
    EXPECT_EQ(job.formattedText, QStringLiteral("Hello there."));
    EXPECT_EQ(job.formattedPieceCount, 1);
    // Stays at the last reported progress, 30 of 60, and is not replaced by the 75.4 seconds in
    // the transcript.
    EXPECT_EQ(job.processedSeconds, 30);
    EXPECT_TRUE(job.startedAt.has_value());
  }
  // A loose lower bound, not an exact count: two runs with three events each already report six.
  EXPECT_GT(changes, 6);
  const auto requests = rig.transcriber.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].windowSeconds, 60);
  EXPECT_EQ(requests[0].maximumWindowSeconds, 90);
}

// The moment at which a job is cancelled: behind another job, after it has started but before the
// registry has answered, or inside the transcriber.
struct CancelCase {
  const char* name;
  enum class When { queued, waitingForTheEngine, running } when;
};

class CancelTable : public ::testing::TestWithParam<CancelCase> {};

TEST_P(CancelTable, ACancelledJobEndsCancelledWithoutAMessageAndTheNextOneRuns) {
  CoordinatorRig rig;
  rig.addEngine(QStringLiteral("whisper-small"));
  const auto when = GetParam().when;
  if (when == CancelCase::When::running) rig.transcriber.hold();
  // The rig keeps the coordinator's callback instead of answering it, so the first job stops short
  // of the transcriber.
  if (when == CancelCase::When::waitingForTheEngine) rig.holdsRegistry = true;
  auto& coordinator = rig.make();
  coordinator.enqueue({rig.recording(QStringLiteral("first.wav")), rig.recording(QStringLiteral("second.wav"))});
  const QUuid first = coordinator.jobs()[0].id;
  // Only the queued case cancels the second job; the other two cancel the one at the front.
  const QUuid cancelled = when == CancelCase::When::queued ? coordinator.jobs()[1].id : first;
  if (when == CancelCase::When::queued) rig.transcriber.hold();
  // A job counts as running from the time it waits for the engine registry, so this holds in all
  // three cases.
  ASSERT_TRUE(waitUntil([&] { return coordinator.jobs()[0].status.kind == Kind::running; }, 30'000));
  if (when == CancelCase::When::running) {
    // The running status alone doesn't show that the transcriber was reached; a waiting run does.
    ASSERT_TRUE(waitUntil([&] { return rig.transcriber.waiting() == 1; }, 30'000));
  }

  coordinator.cancel(cancelled);
  if (when == CancelCase::When::running) {
    EXPECT_EQ(coordinator.jobs()[0].status.kind, Kind::running) << "until the run has stopped";
    // The woken run looks at its stop request before anything else, so it returns a cancellation
    // and not a transcript, although it was let go normally.
    rig.transcriber.letGo();
  }
  if (when == CancelCase::When::queued) {
    // A job that hasn't started has nothing to stop, so it is cancelled within the call itself.
    EXPECT_EQ(coordinator.jobs()[1].status, FileTranscriptionJob::Status::cancelled());
    rig.transcriber.letGo();
  }
  if (when == CancelCase::When::waitingForTheEngine) {
    // Cleared before the held answer is given, so that the second job gets its registry at once.
    // Otherwise its callback would be held too and the queue would never settle.
    rig.holdsRegistry = false;
    rig.heldRegistryAnswer(rig.registry());
  }
  ASSERT_TRUE(rig.settled());
  const auto& jobs = coordinator.jobs();
  const auto& cancelledJob = jobs[cancelled == first ? 0 : 1];
  EXPECT_EQ(cancelledJob.status, FileTranscriptionJob::Status::cancelled());
  EXPECT_EQ(coordinator.errorMessage(), std::nullopt);
  const auto& other = jobs[cancelled == first ? 1 : 0];
  EXPECT_EQ(other.status.kind, Kind::finished);
  // A job cancelled while running had already reached the transcriber, so with the surviving job
  // that makes two requests; in the other cases the survivor makes the only one.
  const std::size_t started = when == CancelCase::When::running ? 2u : 1u;
  EXPECT_EQ(rig.transcriber.requests().size(), started) << "a job cancelled before its run never starts the transcriber";
}

INSTANTIATE_TEST_SUITE_P(FileTranscriptionCoordinator, CancelTable,
                         ::testing::Values(CancelCase{"WhileQueued", CancelCase::When::queued},
                                           CancelCase{"WhileWaitingForTheEngine", CancelCase::When::waitingForTheEngine},
                                           CancelCase{"WhileRunning", CancelCase::When::running}),
                         [](const auto& info) { return std::string(info.param.name); });

// A job used to run without holding the engines, so the idle unload could release its engine in
// the middle of a long recording; it holds the speech host's decode lease until its run has ended.
TEST(FileTranscriptionCoordinator, AJobHoldsTheEnginesUntilItsRunHasEnded) {
  CoordinatorRig rig;
  rig.addEngine(QStringLiteral("whisper-small"));
  rig.transcriber.hold();
  auto& coordinator = rig.make();
  coordinator.enqueue({rig.recording(QStringLiteral("lecture.wav"))});
  ASSERT_TRUE(waitUntil([&] { return rig.transcriber.waiting() == 1; }, 30'000));
  EXPECT_EQ(rig.decodes->count(), 1);
  // Taken while the count is 1, so it finishes when the job gives up its lease. This is the future
  // a release of the engines would wait for.
  const QFuture<void> idle = rig.decodes->whenIdle();
  EXPECT_FALSE(idle.isFinished()) << "no release happens while the run goes on";

  rig.transcriber.letGo();
  ASSERT_TRUE(rig.settled());
  EXPECT_EQ(coordinator.jobs()[0].status.kind, Kind::finished);
  EXPECT_EQ(rig.decodes->count(), 0);
  EXPECT_TRUE(idle.isFinished());
}

// Quitting waits for the engines to be free; a job holding them is stopped for it, and the queue
// behind it does not start.
TEST(FileTranscriptionCoordinator, QuittingStopsTheRunningJobAndStartsNoOther) {
  CoordinatorRig rig;
  rig.addEngine(QStringLiteral("whisper-small"));
  rig.transcriber.hold();
  auto& coordinator = rig.make();
  coordinator.enqueue({rig.recording(QStringLiteral("first.wav")), rig.recording(QStringLiteral("second.wav"))});
  ASSERT_TRUE(waitUntil([&] { return rig.transcriber.waiting() == 1; }, 30'000));
  // Taken before the stop, so it shows that stopping the job is what frees the engines.
  const QFuture<void> idle = rig.decodes->whenIdle();

  coordinator.stopForQuit();
  // The transcriber is still held, and a stop request doesn't wake its condition variable. The
  // poke makes the run look again, and it leaves because of the stop alone.
  rig.transcriber.poke();
  // The lease and the job's status are separate signals, so the test waits until both are in.
  ASSERT_TRUE(waitUntil([&] { return idle.isFinished() && coordinator.jobs()[0].status.kind == Kind::cancelled; }, 30'000));
  // The stopped run's end is in; what it would start next is posted from here.
  ASSERT_FALSE(coordinator.isRunUnderWay());
  // Lets any follow-up work run first. Without it, the second job could look queued just because
  // its start hadn't been handled yet.
  ASSERT_TRUE(pellumar::testing::runWorkUntilQuiet(coordinator));
  EXPECT_EQ(coordinator.jobs()[1].status.kind, Kind::queued);
  EXPECT_EQ(rig.transcriber.requests().size(), 1u);
  EXPECT_EQ(rig.decodes->count(), 0);
}

TEST(FileTranscriptionCoordinator, AJobFailsWithItsReasonAndDismissRemovesOnlyEndedJobs) {
  CoordinatorRig rig;
  auto& coordinator = rig.make();  // no engine at all
  coordinator.enqueue({rig.recording(QStringLiteral("a.wav"))});
  ASSERT_TRUE(rig.settled());
  EXPECT_EQ(coordinator.jobs()[0].status,
            FileTranscriptionJob::Status::failed(QStringLiteral("No on-device model is ready for English. Download one in Models.")));

  // The rig builds a new registry from its engines at each question, so the coordinator sees this
  // one without another make().
  rig.addEngine(QStringLiteral("whisper-small"));
  rig.transcriber.failWith(FileTranscriptionError::noSpeech());
  coordinator.enqueue({rig.recording(QStringLiteral("b.wav"))});
  ASSERT_TRUE(rig.settled());
  EXPECT_EQ(coordinator.jobs()[1].status, FileTranscriptionJob::Status::failed(QStringLiteral("No speech was found in this recording.")));

  // Keeps the third job from ending, so there is a pending one to try to dismiss.
  rig.transcriber.hold();
  coordinator.enqueue({rig.recording(QStringLiteral("c.wav"))});
  int changes = 0;
  coordinator.onStateChange = [&] { ++changes; };
  coordinator.dismiss(coordinator.jobs()[2].id);
  EXPECT_EQ(coordinator.jobs().size(), 3u) << "a pending job stays";
  // The call announces a change even though it removed nothing.
  EXPECT_EQ(changes, 1);
  // The first job has failed and so has ended; removing it takes the list from three to two.
  coordinator.dismiss(coordinator.jobs()[0].id);
  EXPECT_EQ(coordinator.jobs().size(), 2u);
}

TEST(FileTranscriptionCoordinator, ActiveProgressIsTheRunningJobsShareKeptBetweenNothingAndOne) {
  CoordinatorRig rig;
  rig.addEngine(QStringLiteral("whisper-small"));
  rig.transcriber.hold();
  auto& coordinator = rig.make();
  // With no job running there is no share at all, which is different from a share of zero.
  EXPECT_EQ(coordinator.activeProgress(), std::nullopt);
  // Zero of zero seconds is what a run reports before the length is known. A plain division would
  // give no number here, so the coordinator has to answer 0.
  rig.transcriber.emitEvents({FileTranscriptionEvents::Progress{0, 0}});
  coordinator.enqueue({rig.recording(QStringLiteral("a.wav"))});
  ASSERT_TRUE(waitUntil([&] { return rig.transcriber.waiting() == 1; }, 30'000));
  // The run posted its progress here before it began to wait.
  ASSERT_TRUE(pellumar::testing::runWorkQueuedBefore());
  EXPECT_EQ(coordinator.activeProgress(), 0.0) << "while the length is unknown";
  EXPECT_TRUE(coordinator.isWorking());
}

// Engines loaded for the queue go once it is empty; the one dictation uses, under the current
// profile or under another profile the user chose it for, stays loaded.
TEST(FileTranscriptionCoordinator, OnlyAnEngineNoDictationProfileUsesIsReleasedOnceTheQueueIsEmpty) {
  CoordinatorRig rig;
  auto dictation = rig.addEngine(QStringLiteral("whisper-small"));
  auto german = rig.addEngine(QStringLiteral("parakeet-german"));
  auto other = rig.addEngine(QStringLiteral("whisper-other"));
  const LanguageProfile germanProfile{QStringLiteral("de"), TranscriptionOutputMode::spokenLanguage};
  // The choice is stored by language profile: whisper-small for English, parakeet-german for
  // German. whisper-other is chosen for neither, so it alone may be released.
  SelectedEnginePreferences::save(QStringLiteral("whisper-small"), LanguageProfile::english(), *rig.defaults);
  SelectedEnginePreferences::save(QStringLiteral("parakeet-german"), germanProfile, *rig.defaults);
  auto& coordinator = rig.make();

  for (const QString& engine : {QStringLiteral("whisper-small"), QStringLiteral("parakeet-german"), QStringLiteral("whisper-other")}) {
    coordinator.setEngineID(engine);
    coordinator.enqueue({rig.recording(engine + QStringLiteral(".wav"))});
    // Waiting inside the loop empties the queue after each engine, so every engine meets the end
    // of a queue. It also covers the releases, which belong to the drain.
    ASSERT_TRUE(rig.settled());
  }
  EXPECT_EQ(dictation->releaseCount(), 0) << "the engine of the current dictation language";
  EXPECT_EQ(german->releaseCount(), 0) << "the engine chosen for dictation in German";
  EXPECT_EQ(other->releaseCount(), 1);

  // One release after several jobs, not one per job.
  coordinator.enqueue({rig.recording(QStringLiteral("x.wav")), rig.recording(QStringLiteral("y.wav"))});
  ASSERT_TRUE(rig.settled());
  EXPECT_EQ(other->releaseCount(), 2);
}

}  // namespace
}  // namespace pellumar::app
