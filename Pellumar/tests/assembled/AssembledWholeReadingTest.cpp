// A live dictation with commit on pause in the assembled application, read again whole after the
// stop: the reading's text, when it differs from the phrases typed while the user spoke, is the
// dictation's one text everywhere (the field, History, the tray's Copy and Paste of the last
// dictation), heard again by the word check, whose findings on it are written there too; and
// quitting while it runs leaves no second name of the recording behind.
#include <gtest/gtest.h>

#include <QAction>
#include <QDirIterator>
#include <QMenu>
#include <atomic>
#include <mutex>

#include "AssembledApplicationFixture.h"
#include "flow/dictation/shared/InsertionPreferences.h"
#include "flow/dictation/transcript/PreviewAudioFile.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/learning/LocalLearningPreferences.h"
#include "pellumar/core/live/LiveDictationPreferences.h"
#include "pellumar/testing/ProcessTemporaryFolder.h"
#include "pellumar/testing/fakes/ScriptedWordChecker.h"
#include "pellumar/testing/fixtures/TinyParakeetFolder.h"
#include "pellumar/tidewright/catalog/AsrModel.h"
#include "shell/StatusItem.h"

// Recordings are made in the temporary folder: this process's own (see WholeReadingTest).
PELLUMAR_TEST_PROGRAM_OWNS_ITS_TEMPORARY_FOLDER();

namespace pellumar::app::assembled {
namespace {

class WholeReadingTest : public AssembledApplicationTest {
 protected:
  void SetUp() override {
    AssembledApplicationTest::SetUp();
    ASSERT_TRUE(SpeechFixtures::shared().ready) << qPrintable(SpeechFixtures::shared().problem);
    // Recordings are made in the temporary folder: the test's own, so that what is left there is
    // this test's.
    temporary = pellumar::testing::ProcessTemporaryFolder::path();
    ASSERT_FALSE(temporary.isEmpty());
    ASSERT_EQ(QDir::tempPath(), temporary);
    identity->setBool(LiveDictationPreferences::previewKey, true);
    identity->setBool(LiveDictationPreferences::commitOnPauseKey, true);
    // The pasted text stays on the clipboard, where the field and the test read it.
    identity->setBool(InsertionPreferences::restoreClipboardKey, false);
    // Every decode of the live audio (a phrase, the rest) hears the phrase; the whole recording,
    // read again, hears more: the words the phrases missed, timed as Parakeet times them.
    speech->setOnCall([this, engine = speech.get(), answered = std::make_shared<qsizetype>(0)] {
      const auto calls = engine->transcribeCalls();
      if (calls.size() == *answered) return;
      *answered = calls.size();
      if (calls.back().audioURL.fileName().startsWith(PreviewAudioFile::namePrefix)) {
        engine->scriptTranscription(platform::FakeSpeechEngine::resultFor(engine->descriptor().id, phrase));
        return;
      }
      readings.fetch_add(1);
      if (holdsTheReading) engine->holdTranscriptions();
      TranscriptionResult whole = platform::FakeSpeechEngine::timedResultFor(EngineIdentifiers::parakeetTDTv3, wholeReading);
      engine->scriptTranscription(whole);
    });
  }

  void TearDown() override {
    AssembledApplicationTest::TearDown();
  }

  // The editor's field takes each paste at its caret, as a text field does; the keys come on the
  // typing thread, the field is read on the main thread.
  void fieldTakesPastes() {
    keyboard->onPost = [this](const std::vector<platform::SyntheticKeyEvent>& events) {
      if (events.empty() || !events.back().down) return;
      const QString pasted = pasteboard->text().value_or(QString());
      QMetaObject::invokeMethod(
          QCoreApplication::instance(),
          [this, pasted] {
            QString text = focused->text.value_or(QString());
            const qsizetype caret = focused->selection ? focused->selection->location : text.size();
            text.insert(caret, pasted);
            focused->text = text;
            focused->selection = TextRange{caret + pasted.size(), 0};
            std::lock_guard lock(pastedLock);
            pasted_ << pasted;
          },
          Qt::BlockingQueuedConnection);
    };
  }

  QStringList pasted() {
    std::lock_guard lock(pastedLock);
    return pasted_;
  }


  // Two phrases typed at their pauses, then the rest, and the stop.
  void dictateTwoPhrasesAndTheRest() {
    std::vector<float> spoken = spokenSentence();
    spoken.insert(spoken.end(), 24000, 0.0f);
    ASSERT_NO_FATAL_FAILURE(startDictation());
    for (int typed = 1; typed <= 2; ++typed) {
      ASSERT_NO_FATAL_FAILURE(speak(spoken));
      ASSERT_TRUE(waitUntil([&] { return pasted().size() >= typed; }, longWaitMs)) << "phrase " << typed;
    }
    ASSERT_NO_FATAL_FAILURE(speak(spokenSentence()));
    ASSERT_NO_FATAL_FAILURE(finishDictation());
    ASSERT_EQ(app->state().phase().kind, DictationPhase::Kind::success) << qPrintable(app->state().phase().message);
  }

  // The dictation's one text in the field, the application's last transcript, History, and what
  // the tray's Copy and Paste of the last dictation give.
  void expectTextEverywhere(const QString& text) {
    EXPECT_TRUE(waitUntil([&] { return focused->text.value_or(QString()).trimmed() == text; }, longWaitMs))
        << qPrintable(focused->text.value_or(QString())) << " after " << qPrintable(pasted().join(u'|'));
    EXPECT_TRUE(waitUntil([&] { return app->state().lastTranscript() == text; }, longWaitMs))
        << qPrintable(app->state().lastTranscript());
    EXPECT_TRUE(waitUntil([&] { return storedText() == text; }, longWaitMs)) << qPrintable(storedText().value_or("none"));

    ASSERT_TRUE(waitUntil([&] { return app->state().phase().kind == DictationPhase::Kind::idle; }, longWaitMs));
    QAction* copy = trayItem(QStringLiteral("Copy Last Transcript"));
    ASSERT_NE(copy, nullptr);
    pasteboard->copyFromAnotherApplication({{{QStringLiteral("text/plain"), QByteArray("the user's copy")}}});
    copy->trigger();
    EXPECT_TRUE(waitUntil([&] { return pasteboard->text() == text; }, longWaitMs))
        << qPrintable(pasteboard->text().value_or("none"));

    ASSERT_TRUE(waitUntil([&] { return app->state().phase().kind == DictationPhase::Kind::idle; }, longWaitMs));
    QAction* paste = trayItem(QStringLiteral("Paste Last Dictation"));
    ASSERT_NE(paste, nullptr);
    pasteboard->copyFromAnotherApplication({{{QStringLiteral("text/plain"), QByteArray("the user's copy")}}});
    const qsizetype pastesBefore = pasted().size();
    paste->trigger();
    ASSERT_TRUE(waitUntil([&] { return pasted().size() > pastesBefore; }, longWaitMs)) << "nothing was pasted";
    EXPECT_EQ(pasted().back(), text);
  }

  QAction* trayItem(const QString& text) {
    for (QAction* action : app->statusItem().menu().actions())
      if (action->text() == text) return action;
    return nullptr;
  }

  std::optional<QString> storedText() {
    const auto stored = records();
    if (stored.size() != 1) return std::nullopt;
    return stored.front().finalTranscript;
  }

  // The second names of recordings whole readings use, anywhere in the test's folders.
  QStringList readingCopies() const {
    QStringList found;
    QDirIterator walk(home.path(), {QStringLiteral(".*-whole-reading.*")}, QDir::Files | QDir::Hidden | QDir::System,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) found << walk.next();
    return found;
  }

  // What each phrase's decode and the whole reading hear; a test may change them before it dictates.
  QString phrase = QStringLiteral("the kubernetis cluster");
  QString wholeReading = QStringLiteral("the kubernetis cluster runs cafka daily");
  std::atomic<int> readings{0};
  std::atomic<bool> holdsTheReading{false};
  QString temporary;
  std::mutex pastedLock;
  QStringList pasted_;
};

TEST_F(WholeReadingTest, AReadingThatDiffersFromThePhrasesIsTheDictationsTextEverywhere) {
  ASSERT_NO_FATAL_FAILURE(installWordCheck());
  ASSERT_NO_FATAL_FAILURE(launch());
  ASSERT_TRUE(app->wordCheck().isEnabled());
  ASSERT_TRUE(addManualCorrectionRule(QStringLiteral("kubernetis"), QStringLiteral("Kubernetes")));
  bool added = false;
  app->history().runAndWait([&](storage::DictationVault* vault) {
    added = vault && vault->addDictionaryTerm(QStringLiteral("Kafka"), CorrectionLanguageScope::all, QUuid::createUuid(),
                                              QDateTime::currentDateTimeUtc());
  });
  ASSERT_TRUE(added);
  fieldTakesPastes();

  ASSERT_NO_FATAL_FAILURE(dictateTwoPhrasesAndTheRest());
  const QString upgraded = QStringLiteral("The Kubernetes cluster runs Kafka daily");
  // The field: the reading took the place of everything the dictation typed.
  ASSERT_NO_FATAL_FAILURE(expectTextEverywhere(upgraded));
  EXPECT_EQ(readings.load(), 1);
  // The word check listened to the reading's recording: only its words were timed.
  EXPECT_TRUE(waitUntil([&] { return app->wordCheck().hasChecker().result(); }, longWaitMs));
  EXPECT_TRUE(waitUntil([&] { return readingCopies().isEmpty(); }, longWaitMs)) << qPrintable(readingCopies().join(u' '));
}

TEST_F(WholeReadingTest, QuittingDuringTheReadingLeavesNoCopyOfTheRecordingAfterTheNextLaunch) {
  holdsTheReading = true;
  ASSERT_NO_FATAL_FAILURE(launch());
  fieldTakesPastes();
  ASSERT_NO_FATAL_FAILURE(dictateTwoPhrasesAndTheRest());
  ASSERT_TRUE(waitUntil([&] { return speech->heldTranscriptions() == 1; }, longWaitMs));
  const QString copy = speech->transcribeCalls().back().audioURL.toLocalFile();
  ASSERT_TRUE(QFileInfo(copy).fileName().endsWith(QStringLiteral("-whole-reading.wav"))) << qPrintable(copy);
  ASSERT_TRUE(QFileInfo::exists(copy));

  app->quit();
  ASSERT_TRUE(waitUntil([&] { return app->termination().hasFinished(); }, longWaitMs));
  EXPECT_FALSE(QFileInfo::exists(copy)) << "the quit removed it";
  speech->deliverHeldTranscriptions();

  // A run killed during its reading leaves the copy beside the recording it names, in the
  // recordings folder or in Recovery: the next launch removes both.
  const QString recovery = home.filePath(QStringLiteral("data/Recovery"));
  const QStringList leftovers{QDir(temporary).filePath(QStringLiteral(".killed-whole-reading.wav")),
                              QDir(recovery).filePath(QStringLiteral(".killed-whole-reading.wav"))};
  for (const QString& path : leftovers) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    ASSERT_EQ(file.write(QByteArray(4096, 'a')), 4096);
  }
  pellumar::testing::waitForFinished(app->engineHost().shutDown());
  app.reset();
  holdsTheReading = false;
  identity = std::make_shared<platform::JsonFileSettingsStore>(settingsFile);
  standard = std::make_shared<platform::JsonFileSettingsStore>(standardFile);
  ASSERT_NO_FATAL_FAILURE(launch());
  EXPECT_TRUE(waitUntil([&] { return readingCopies().isEmpty(); }, longWaitMs)) << qPrintable(readingCopies().join(u' '));
}

// What the word check's model hears in the reading's recording, and the dictation's text then.
struct HeardByTheCheck {
  const char* name;
  QString audioSays;
  QString written;
};

void PrintTo(const HeardByTheCheck& heard, std::ostream* out) { *out << heard.name; }

class WholeReadingWordCheckTest : public WholeReadingTest, public ::testing::WithParamInterface<HeardByTheCheck> {};

// The reading writes "tuber nettis" where the user's Dictionary has "Kubernetes": no rule and no
// spelling or sound-alike repair turns one into the other (they are two edits and a first sound
// apart), only the word check listening to the recording can.
// Where the audio says the Dictionary word, that finding is the dictation's text everywhere; where
// it says what the reading wrote, the check finds nothing and the reading's words stay.
TEST_P(WholeReadingWordCheckTest, TheCheckDecidesTheReadingsWordsEverywhere) {
  const HeardByTheCheck& heard = GetParam();
  phrase = QStringLiteral("deploy it");
  wholeReading = QStringLiteral("deploy it to tuber nettis today");
  ASSERT_NO_FATAL_FAILURE(installWordCheck());
  auto record = std::make_shared<pellumar::testing::ScriptedWordChecker::Record>();
  configureEdge = [folderEdge = configureEdge, record, says = heard.audioSays](PellumarApplication::Platform& edge) {
    folderEdge(edge);
    edge.loadWordChecker = [record, says](const QString&, const QString&) -> std::optional<WordCheckerLoad> {
      return pellumar::testing::ScriptedWordChecker::load(says, record);
    };
  };
  ASSERT_NO_FATAL_FAILURE(launch());
  ASSERT_TRUE(app->wordCheck().isEnabled());
  bool added = false;
  app->history().runAndWait([&](storage::DictationVault* vault) {
    added = vault && vault->addDictionaryTerm(QStringLiteral("Kubernetes"), CorrectionLanguageScope::all,
                                              QUuid::createUuid(), QDateTime::currentDateTimeUtc());
  });
  ASSERT_TRUE(added);
  fieldTakesPastes();

  ASSERT_NO_FATAL_FAILURE(dictateTwoPhrasesAndTheRest());
  ASSERT_NO_FATAL_FAILURE(expectTextEverywhere(heard.written));
  EXPECT_EQ(readings.load(), 1);
  // The text is the check's decision: it listened to the reading's recording, once.
  EXPECT_EQ(record->calls.load(), 1);
  EXPECT_GE(record->windows.load(), 1);
  EXPECT_TRUE(waitUntil([&] { return readingCopies().isEmpty(); }, longWaitMs)) << qPrintable(readingCopies().join(u' '));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WholeReadingWordCheckTest,
    ::testing::Values(HeardByTheCheck{"TheAudioSaysTheDictionaryWord", QStringLiteral("kubernetes"),
                                      QStringLiteral("Deploy it to Kubernetes today")},
                      HeardByTheCheck{"TheAudioSaysWhatTheReadingWrote", QStringLiteral("tuber nettis"),
                                      QStringLiteral("Deploy it to tuber nettis today")}),
    [](const ::testing::TestParamInfo<HeardByTheCheck>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pellumar::app::assembled
