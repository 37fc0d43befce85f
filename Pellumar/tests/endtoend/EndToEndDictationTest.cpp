// One whole dictation as a user meets it: the application binary on a private desktop session
// (testing/data/with-desktop-session.sh), a separate window with a line edit holding the focus,
// speech played into the microphone, and the text read back from that window and from the history.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <functional>

#include "pellumar/core/catalog/LaunchModelCatalogue.h"
#include "pellumar/testing/catalog/TestCatalogueReader.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/engine/SelectedEnginePreferences.h"
#include "pellumar/core/language/LanguagePreferences.h"
#include "pellumar/core/identity/DictationURLPreferences.h"
#include "pellumar/core/identity/RuntimeIdentity.h"
#include "pellumar/core/live/LiveDictationPreferences.h"
#include "pellumar/core/trigger/HoldKeyChoice.h"
#include "pellumar/platform/settings/ProcessSettings.h"
#include "pellumar/storage/preferences/HistoryPreferences.h"
#include "pellumar/testing/BuildSlowdown.h"
#include "flow/trigger/HotKeyPreferences.h"
#include "support/ApplicationRecords.h"
#include "support/DesktopSession.h"
#include "support/RunningApplication.h"
#include "support/SessionChecks.h"
#include "support/SessionModel.h"
#include "support/SinkRecorder.h"
#include "support/TargetApplication.h"

namespace pellumar::endtoend {
namespace {

namespace Records = ApplicationRecords;

// What the test speaks is what the generated sentence model writes, so a real model writes it too.
const QString& sentence = sessionModelSentence;
const QRegularExpression started(QStringLiteral("Pellumar \\S+ started"));
const QRegularExpression previewChanged(QStringLiteral("LivePreviewChanged: (\\d+) characters"));

// The application running with its tray icon beside a focused target window.
class EndToEndDictation : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DESKTOP_SESSION();
    ASSERT_TRUE(target_.waitUntilFocused(10'000)) << "the target window never got the focus";
  }

  // The field's text once the session model's sentence stands in it twice, or after a minute.
  QString fieldOnceItHoldsTwoSentences() {
    QString typed = target_.text();
    QElapsedTimer waiting;
    waiting.start();
    while (typed.count(sentence) < 2 && waiting.elapsed() < 60'000)
      typed = target_.waitForChangedText(typed, 60'000 - static_cast<int>(waiting.elapsed()), 300);
    return typed;
  }

  // After commit on pause, what is left after the last pause may still be on its way into the
  // field, and the reading of the whole recording that follows may replace the text in the field
  // and in the record alike: both are read until they agree, for up to a minute. The field's text,
  // then the record's.
  std::pair<QString, QString> fieldAndRecordOnceTheyAgree(QString expected) {
    QString arrived = target_.text().trimmed();
    QElapsedTimer typing;
    typing.start();
    while (arrived != expected && typing.elapsed() < 60'000) {
      arrived = target_.waitForChangedText(target_.text(), 1'000).trimmed();
      if (const auto reread = Records::newestRecord(); reread && reread->has_value() && (*reread)->finalTranscript)
        expected = *(*reread)->finalTranscript;
    }
    return {arrived, expected};
  }

  // Starts the application and waits for its icon in the tray.
  void launch(QStringList arguments = {}) {
    app_ = std::make_unique<RunningApplication>(std::move(arguments));
    const auto shown = app_->waitForLine(trayShown, 20'000);
    ASSERT_TRUE(shown.hasMatch()) << qPrintable(app_->log());
    EXPECT_GT(shown.captured(1).toInt(), 0);
    EXPECT_GT(shown.captured(2).toInt(), 0);
  }

  // Runs `begin`, then expects the application to listen: its marker held and the start cue heard.
  void expectListeningAfter(const std::function<void()>& begin) {
    SinkRecorder sink;
    ASSERT_TRUE(sink.isRecording());
    begin();
    ASSERT_TRUE(waitFor([] { return Records::isDictationMarked(); }, 10'000))
        << "no dictation marker\n" << qPrintable(app_->log());
    EXPECT_TRUE(sink.stopOnceACueIsHeard()) << "the start cue did not reach the sink";
  }

  void speak() {
    const auto speech = DesktopSession::spokenSentence(sentence, QStringLiteral("sentence"));
    ASSERT_TRUE(speech) << "espeak-ng or sox could not make the sentence";
    const auto played = DesktopSession::playIntoMicrophone(*speech);
    ASSERT_TRUE(played.ok) << qPrintable(played.output);
  }

  // What every finished dictation must show, whichever trigger ran it.
  void expectTheTextArrivedAndWasKept() {
    const QString arrived = target_.waitForText(60'000);
    ASSERT_FALSE(arrived.isEmpty()) << "no text arrived in the target\n" << qPrintable(app_->log());
    ASSERT_TRUE(waitFor([] { return !Records::isDictationMarked(); }, 10'000)) << "the marker stayed";
    // The tray follows the phase: after the success it is back at rest.
    EXPECT_TRUE(app_->waitForLine(QRegularExpression(QStringLiteral("PhaseChanged: Inserted -> Ready")), 10'000).hasMatch())
        << "the application did not come back to rest\n" << qPrintable(app_->log());

    const auto newest = Records::newestRecord();
    ASSERT_TRUE(newest) << qPrintable(newest.error());
    ASSERT_TRUE(newest->has_value()) << "no history record";
    const auto& record = **newest;
    ASSERT_TRUE(record.finalTranscript.has_value());
    EXPECT_EQ(arrived, *record.finalTranscript);
    EXPECT_EQ(record.status, storage::DictationStatus::inserted);
    EXPECT_FALSE(Records::databaseHoldsInTheClear(*record.finalTranscript))
        << "the history database holds the text in the clear";
    // A dictation that succeeded keeps no recovery audio, whatever the failed-audio choice says.
    EXPECT_FALSE(record.recoveryAudioPath.has_value());
    const QDir recovery(Records::recoveryFolder());
    EXPECT_TRUE(recovery.entryList({record.id.toString(QUuid::WithoutBraces).toLower() + QStringLiteral(".wav")},
                                   QDir::Files).isEmpty());

    if (!RunningApplication::usesRealModel()) {
      // What the generated model wrote must arrive whole, through the clean-up and the insertion.
      if (qEnvironmentVariable("PELLUMAR_SESSION_MODEL_SHAPE") == QStringLiteral("sentence")) {
        EXPECT_EQ(arrived, sessionModelSentence);
      }
      std::printf("[ SKIPPED  ] word check: the generated model's words are meaningless; set PELLUMAR_MODEL_PATH "
                  "to a verified catalogue model to check them\n");
      return;
    }
    for (const QString& word : {QStringLiteral("quarterly"), QStringLiteral("report"), QStringLiteral("Friday")}) {
      EXPECT_TRUE(arrived.contains(word, Qt::CaseInsensitive)) << qPrintable(word) << " missing in " << qPrintable(arrived);
    }
  }

  // The recording overlay's window is mapped.
  static bool overlayIsShown() {
    const auto shown = DesktopSession::searchWindows(
        {QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral("^Pellumar overlay$")});
    return shown && !shown->isEmpty();
  }

  static bool waitFor(const std::function<bool()>& condition, int timeoutMs) {
    for (int waited = 0; waited < timeoutMs; waited += 50) {
      if (condition()) return true;
      QThread::msleep(50);
    }
    return condition();
  }

  TargetApplication target_;
  std::unique_ptr<RunningApplication> app_;
};

TEST_F(EndToEndDictation, LaunchesWithItsTrayIconAndQuitsCleanly) {
  ASSERT_NO_FATAL_FAILURE(launch());
  EXPECT_FALSE(Records::isDictationMarked());
  EXPECT_TRUE(app_->quit(RunningApplication::unhurriedQuitMs)) << qPrintable(app_->log());
}

// The session's generated model verifies only through the test catalogue it was written with.
TEST_F(EndToEndDictation, TheGeneratedModelIsPinnedOnlyByTheTestCatalogue) {
  const QString model = DesktopSession::generatedModel();
  ASSERT_TRUE(QFileInfo(model).isFile()) << "the session's writer made no model";
  EXPECT_EQ(VerifiedModelCatalog::modelWithFilename(QFileInfo(model).fileName()), std::nullopt);
  const auto catalogue = LaunchModelCatalogue::forLaunch(
      {{LaunchModelCatalogue::testCatalogueVariable, DesktopSession::testCatalogue()}});
  ASSERT_TRUE(LaunchModelCatalogue::acceptsTestCatalogue()) << "this test build should accept a test catalogue";
  const auto entry = catalogue.modelWithFilename(QFileInfo(model).fileName());
  ASSERT_TRUE(entry.has_value());
  const auto verdict = VerifiedModelCatalog::verify(model, *entry);
  ASSERT_TRUE(verdict);
  EXPECT_TRUE(*verdict);
}

TEST_F(EndToEndDictation, TheShortcutDictatesIntoTheFocusedField) {
  ASSERT_NO_FATAL_FAILURE(launch());
  EXPECT_FALSE(overlayIsShown());
  ASSERT_NO_FATAL_FAILURE(expectListeningAfter([] { ASSERT_TRUE(DesktopSession::pressKeys(QStringLiteral("ctrl+alt+space")).ok); }));
  // The overlay shows while the user dictates, and the text still reaches the focused field.
  EXPECT_TRUE(waitFor([] { return overlayIsShown(); }, 5'000)) << qPrintable(app_->log());
  ASSERT_NO_FATAL_FAILURE(speak());
  ASSERT_TRUE(DesktopSession::pressKeys(QStringLiteral("ctrl+alt+space")).ok);
  expectTheTextArrivedAndWasKept();
  EXPECT_TRUE(waitFor([] { return !overlayIsShown(); }, 5'000)) << "the overlay stayed after the dictation";
}

// The Parakeet recogniser engine chosen, over the generated v3 file the session's catalogue pins
// for it (the "parakeet-v3" model shape): a shortcut dictation decodes with that engine, its text
// arrives and the history names the engine.
TEST_F(EndToEndDictation, TheChosenParakeetRecognizerDictatesIntoTheFocusedField) {
  if (qEnvironmentVariable("PELLUMAR_SESSION_MODEL_SHAPE") != QStringLiteral("parakeet-v3")) {
    GTEST_SKIP() << "needs the session's generated Parakeet v3 model";
  }
  {
    auto defaults = RuntimeIdentity::userDefaults(platform::ProcessSettings::shared());
    SelectedEnginePreferences::save(EngineIdentifiers::parakeetTDTv3CoreML, LanguagePreferences::load(*defaults), *defaults);
  }
  ASSERT_NO_FATAL_FAILURE(launch());
  ASSERT_NO_FATAL_FAILURE(expectListeningAfter([] { ASSERT_TRUE(DesktopSession::pressKeys(QStringLiteral("ctrl+alt+space")).ok); }));
  ASSERT_NO_FATAL_FAILURE(speak());
  ASSERT_TRUE(DesktopSession::pressKeys(QStringLiteral("ctrl+alt+space")).ok);
  ASSERT_NO_FATAL_FAILURE(expectTheTextArrivedAndWasKept());
  const auto newest = Records::newestRecord();
  ASSERT_TRUE(newest && newest->has_value()) << "no history record";
  EXPECT_EQ((*newest)->modelID, EngineIdentifiers::parakeetTDTv3CoreML) << qPrintable(app_->log());
}

// A snippet in the library replaces its spoken trigger in the text typed into the field in
// front: the expansion is what arrives, and what the history keeps.
TEST_F(EndToEndDictation, ASpokenSnippetTriggerIsTypedAsItsText) {
  if (RunningApplication::usesRealModel() || qEnvironmentVariable("PELLUMAR_SESSION_MODEL_SHAPE") != QStringLiteral("sentence")) {
    GTEST_SKIP() << "needs the generated model that writes the known sentence";
  }
  VoiceSnippet snippet;
  snippet.id = QUuid::createUuid();
  snippet.name = QStringLiteral("Deadline");
  snippet.trigger = QStringLiteral("before Friday afternoon");
  snippet.content = QStringLiteral("by noon on Friday, thanks!");
  const auto stored = Records::storeSnippets({snippet});
  ASSERT_TRUE(stored) << qPrintable(stored.error());
  ASSERT_NO_FATAL_FAILURE(launch());
  ASSERT_NO_FATAL_FAILURE(expectListeningAfter([] { ASSERT_TRUE(DesktopSession::pressKeys(QStringLiteral("ctrl+alt+space")).ok); }));
  ASSERT_NO_FATAL_FAILURE(speak());
  ASSERT_TRUE(DesktopSession::pressKeys(QStringLiteral("ctrl+alt+space")).ok);

  const QString arrived = target_.waitForText(60'000);
  // The full stop after the trigger goes with it.
  EXPECT_EQ(arrived, QStringLiteral("Please send the quarterly report to the whole team by noon on Friday, thanks!"))
      << qPrintable(app_->log());
  ASSERT_TRUE(waitFor([] { return !Records::isDictationMarked(); }, 10'000)) << "the marker stayed";
  const auto newest = Records::newestRecord();
  ASSERT_TRUE(newest && newest->has_value()) << "no history record";
  EXPECT_EQ((*newest)->finalTranscript, std::optional<QString>(arrived));
}

// The edit-selection shortcut over a text edit whose text is selected: what the engine writes
// (scripted by the session's model, PELLUMAR_SESSION_MODEL_SENTENCE) is the instruction, and the
// selection is replaced by its bullet lines, made by the rules without any text model.
TEST_F(EndToEndDictation, TheEditSelectionShortcutTurnsTheSelectionIntoBullets) {
  const QString selected = qEnvironmentVariable("PELLUMAR_TARGET_SELECTED_TEXT");
  if (RunningApplication::usesRealModel() || selected.isEmpty() ||
      qEnvironmentVariable("PELLUMAR_SESSION_MODEL_SENTENCE") != QStringLiteral("turn this into bullets")) {
    GTEST_SKIP() << "needs the session model that writes the instruction and a target with a selection";
  }
  ASSERT_NO_FATAL_FAILURE(launch());
  ASSERT_NO_FATAL_FAILURE(expectListeningAfter([] { ASSERT_TRUE(DesktopSession::pressKeys(QStringLiteral("ctrl+alt+e")).ok); }));
  ASSERT_NO_FATAL_FAILURE(speak());
  ASSERT_TRUE(DesktopSession::pressKeys(QStringLiteral("ctrl+alt+e")).ok);

  const QString bullets = QStringLiteral("- Milk\n- Eggs\n- Bread");
  ASSERT_EQ(selected, QStringLiteral("milk, eggs and bread"));
  // The window tells its text only once it changes: the first text told is the edit's.
  const QString arrived = target_.waitForText(60'000);
  EXPECT_EQ(arrived, bullets) << qPrintable(app_->log());
  ASSERT_TRUE(waitFor([] { return !Records::isDictationMarked(); }, 10'000)) << "the marker stayed";
  const auto newest = Records::newestRecord();
  ASSERT_TRUE(newest && newest->has_value()) << "no history record";
  EXPECT_EQ((*newest)->finalTranscript, std::optional<QString>(bullets));
}

TEST_F(EndToEndDictation, TheHoldKeyDictatesWhileItIsHeld) {
  Records::setBool(app::HotKeyPreferences::holdToDictateEnabledKey, true);
  {
    auto defaults = RuntimeIdentity::userDefaults(platform::ProcessSettings::shared());
    app::HotKeyPreferences::saveHoldKey(HoldKeyChoice::rightControl, *defaults);
  }
  ASSERT_NO_FATAL_FAILURE(launch());
  ASSERT_NO_FATAL_FAILURE(expectListeningAfter([] {
    ASSERT_TRUE(DesktopSession::holdKey(QStringLiteral("Control_R"), true).ok);
  }));
  ASSERT_NO_FATAL_FAILURE(speak());
  ASSERT_TRUE(DesktopSession::holdKey(QStringLiteral("Control_R"), false).ok);
  expectTheTextArrivedAndWasKept();
}

// The default trigger button is the middle one: a press starts, the next press finishes. The
// clicks are made over the field the text goes to, and the field never sees them (a middle click
// there would paste the selection and move the caret); another button still reaches it.
TEST_F(EndToEndDictation, TheMouseTriggerDictates) {
  Records::setBool(app::HotKeyPreferences::mouseTriggerEnabledKey, true);
  ASSERT_NO_FATAL_FAILURE(launch());
  const auto xdotool = [](const QStringList& arguments) { return DesktopSession::run(QStringLiteral("xdotool"), arguments); };
  const auto target = DesktopSession::searchWindows({QStringLiteral("--name"), QStringLiteral("^Pellumar Target$")});
  ASSERT_TRUE(target && !target->isEmpty()) << "the target window is not on the screen";
  ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), target->front(), QStringLiteral("40"),
                       QStringLiteral("40")})
                  .ok);
  const auto middleClick = [&] { ASSERT_TRUE(xdotool({QStringLiteral("click"), QStringLiteral("2")}).ok); };
  ASSERT_NO_FATAL_FAILURE(expectListeningAfter(middleClick));
  ASSERT_NO_FATAL_FAILURE(speak());
  middleClick();
  expectTheTextArrivedAndWasKept();
  EXPECT_TRUE(target_.buttonsReceived().isEmpty())
      << "the trigger's clicks reached the field under the pointer: " << qPrintable(target_.buttonsReceived().join(u','));

  // The pointer was over the field all along: a left click gets there.
  ASSERT_TRUE(xdotool({QStringLiteral("click"), QStringLiteral("1")}).ok);
  const QString leftPress = QString::number(static_cast<int>(Qt::LeftButton)) + QStringLiteral(" press");
  EXPECT_TRUE(waitFor([&] { return target_.buttonsReceived().contains(leftPress); }, 5'000))
      << qPrintable(target_.buttonsReceived().join(u','));
}

TEST_F(EndToEndDictation, TheToggleLinkDictatesWhenLinksAreOn) {
  Records::setBool(DictationURLPreferences::enabledKey, true);
  ASSERT_NO_FATAL_FAILURE(launch());
  const auto toggle = [] {
    RunningApplication second({QStringLiteral("pellumar://toggle")});
    ASSERT_TRUE(second.waitForLine(QRegularExpression(QStringLiteral("already running")), 60'000).hasMatch())
        << qPrintable(second.log());
  };
  ASSERT_NO_FATAL_FAILURE(expectListeningAfter(toggle));
  ASSERT_NO_FATAL_FAILURE(speak());
  toggle();
  expectTheTextArrivedAndWasKept();
}

// A link opened by the desktop (`xdg-open`, through the installed entry's scheme handler) reaches
// the running instance: refused with its notice while links are off, and it starts a dictation
// once the user has turned them on.
TEST_F(EndToEndDictation, AnXdgOpenedStartLinkIsRefusedWhileLinksAreOffAndDictatesOnceOn) {
  const QString applications = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
  ASSERT_TRUE(QDir().mkpath(applications));
  const QString entry = qEnvironmentVariable("PELLUMAR_BUILD_DIR") + QStringLiteral("/share/applications/pellumar.desktop");
  QFile::remove(applications + QStringLiteral("/pellumar.desktop"));
  ASSERT_TRUE(QFile::copy(entry, applications + QStringLiteral("/pellumar.desktop"))) << qPrintable(entry);
  {
    QFile defaults(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/mimeapps.list"));
    ASSERT_TRUE(defaults.open(QIODevice::WriteOnly));
    defaults.write("[Default Applications]\nx-scheme-handler/pellumar=pellumar.desktop\n");
  }
  const auto open = [](const QString& link) {
    const auto opened = DesktopSession::run(QStringLiteral("xdg-open"), {link});
    ASSERT_TRUE(opened.ok) << qPrintable(opened.output);
  };

  Records::setBool(DictationURLPreferences::enabledKey, false);
  ASSERT_NO_FATAL_FAILURE(launch());
  ASSERT_NO_FATAL_FAILURE(open(QStringLiteral("pellumar://start")));
  EXPECT_TRUE(app_->waitForLine(QRegularExpression(QStringLiteral("Refused the link action start: links are off")), 20'000).hasMatch())
      << qPrintable(app_->log());
  EXPECT_FALSE(Records::isDictationMarked()) << "a refused link started a dictation";
  ASSERT_TRUE(app_->quit(RunningApplication::unhurriedQuitMs)) << qPrintable(app_->log());

  Records::setBool(DictationURLPreferences::enabledKey, true);
  ASSERT_NO_FATAL_FAILURE(launch());
  ASSERT_NO_FATAL_FAILURE(expectListeningAfter([&] { open(QStringLiteral("pellumar://start")); }));
  ASSERT_NO_FATAL_FAILURE(open(QStringLiteral("pellumar://cancel")));
  EXPECT_TRUE(waitFor([] { return !Records::isDictationMarked(); }, 10'000)) << "the cancel link did not end the dictation";
}

// The user switches to another keyboard layout while the application runs: the paste key is
// pressed where that layout has its "v" (Dvorak has it elsewhere than US: pressed at the US
// place, it would be Control-K and the text would never arrive).
TEST_F(EndToEndDictation, ALayoutSwitchedToMeanwhileIsUsed) {
  ASSERT_NO_FATAL_FAILURE(launch());
  ASSERT_TRUE(DesktopSession::run(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), QStringLiteral("us"),
                                                              QStringLiteral("-variant"), QStringLiteral("dvorak")})
                  .ok);
  ASSERT_NO_FATAL_FAILURE(expectListeningAfter([] { ASSERT_TRUE(DesktopSession::pressKeys(QStringLiteral("ctrl+alt+space")).ok); }));
  ASSERT_NO_FATAL_FAILURE(speak());
  ASSERT_TRUE(DesktopSession::pressKeys(QStringLiteral("ctrl+alt+space")).ok);
  expectTheTextArrivedAndWasKept();
}

TEST_F(EndToEndDictation, EscapeCancelsADictation) {
  ASSERT_NO_FATAL_FAILURE(launch());
  ASSERT_NO_FATAL_FAILURE(expectListeningAfter([] { ASSERT_TRUE(DesktopSession::pressKeys(QStringLiteral("ctrl+alt+space")).ok); }));
  ASSERT_NO_FATAL_FAILURE(speak());
  ASSERT_TRUE(DesktopSession::pressKeys(QStringLiteral("Escape")).ok);
  ASSERT_TRUE(waitFor([] { return !Records::isDictationMarked(); }, 10'000)) << "the marker stayed";
  // Whatever the canceled dictation inserted is in the field before a key typed now: its marker
  // goes once its insertion is over, and the field takes its keys in the order they were sent (a
  // paste reads the clipboard before the field takes the next key).
  const QString typedAfter = QStringLiteral("z");
  ASSERT_TRUE(DesktopSession::run(QStringLiteral("xdotool"), {QStringLiteral("type"), typedAfter}).ok);
  // The first text the field tells of: anything the dictation typed comes before that key's.
  const QString firstText = target_.waitForChangedText(QString(), 30'000, 0);
  EXPECT_EQ(firstText, typedAfter) << "a canceled dictation typed " << qPrintable(firstText);
  const auto newest = Records::newestRecord();
  ASSERT_TRUE(newest) << qPrintable(newest.error());
  ASSERT_TRUE(newest->has_value()) << "the canceled dictation left no record";
  EXPECT_EQ((*newest)->status, storage::DictationStatus::failed);
  EXPECT_EQ((*newest)->errorMessage, QStringLiteral("Canceled with Escape."));
}

// With the live preview and commit on pause on, each phrase said before a pause is typed while
// the user still speaks; the stop adds only what is left, and the field ends with the record's
// text, no phrase doubled or lost. (The generated model writes its sentence for every phrase.)
// Three phrases with a pause after the first two, as one recording.
std::optional<QString> threePhrases(const QString& sentence) {
  const auto speech = DesktopSession::spokenSentence(sentence, QStringLiteral("sentence"));
  if (!speech) return std::nullopt;
  const QDir folder(DesktopSession::root());
  const QString paused = folder.filePath(QStringLiteral("sentence-pause.wav"));
  const QString phrases = folder.filePath(QStringLiteral("three-phrases.wav"));
  if (!DesktopSession::run(QStringLiteral("sox"), {*speech, paused, QStringLiteral("pad"), QStringLiteral("0"), QStringLiteral("1.5")}).ok ||
      !DesktopSession::run(QStringLiteral("sox"), {paused, paused, *speech, phrases}).ok)
    return std::nullopt;
  return phrases;
}

TEST_F(EndToEndDictation, CommitOnPauseTypesEachPhraseBeforeTheStop) {
  Records::setBool(LiveDictationPreferences::previewKey, true);
  Records::setBool(LiveDictationPreferences::commitOnPauseKey, true);
  const auto phrases = threePhrases(sentence);
  ASSERT_TRUE(phrases) << "espeak-ng or sox could not make the phrases";

  ASSERT_NO_FATAL_FAILURE(launch());
  ASSERT_NO_FATAL_FAILURE(expectListeningAfter([] { ASSERT_TRUE(DesktopSession::pressKeys(QStringLiteral("ctrl+alt+space")).ok); }));
  const auto played = DesktopSession::playIntoMicrophone(*phrases);
  ASSERT_TRUE(played.ok) << qPrintable(played.output);
  // Two pauses: two phrases reach the field while the dictation still records.
  const QString typed = fieldOnceItHoldsTwoSentences();
  ASSERT_GE(typed.count(sentence), 2) << "typed before the stop: " << qPrintable(typed) << "\n" << qPrintable(app_->log());
  EXPECT_TRUE(Records::isDictationMarked()) << "the phrases came only after the dictation ended";
  // The overlay's words followed the speech while it was recorded: the preview took more than one
  // text before the stop.
  QSet<int> previewLengths;
  auto previews = previewChanged.globalMatch(app_->log());
  while (previews.hasNext()) {
    const int length = previews.next().captured(1).toInt();
    if (length > 0) previewLengths.insert(length);
  }
  EXPECT_GE(previewLengths.size(), 2) << "the live preview did not change while recording\n" << qPrintable(app_->log());

  ASSERT_TRUE(DesktopSession::pressKeys(QStringLiteral("ctrl+alt+space")).ok);
  ASSERT_TRUE(waitFor([] { return !Records::isDictationMarked(); }, 60'000)) << "the marker stayed";
  const auto newest = Records::newestRecord();
  ASSERT_TRUE(newest) << qPrintable(newest.error());
  ASSERT_TRUE(newest->has_value()) << "no history record";
  ASSERT_TRUE((*newest)->finalTranscript.has_value());
  const auto [arrived, expected] = fieldAndRecordOnceTheyAgree(*(*newest)->finalTranscript);
  EXPECT_EQ(arrived, expected) << "field: " << qPrintable(arrived) << "\nrecord: " << qPrintable(expected) << "\n"
                               << qPrintable(app_->log());
  if (!RunningApplication::usesRealModel()) {
    // Whole sentences only, each once per phrase decoded: nothing cut, nothing typed twice.
    const QStringList words = arrived.split(QLatin1Char(' '));
    const int count = static_cast<int>(arrived.count(sentence));
    EXPECT_GE(count, 1);
    EXPECT_LE(count, 3);
    EXPECT_EQ(words.size(), count * sentence.split(QLatin1Char(' ')).size()) << qPrintable(arrived);
  }
}

// The same while the hold key is held down: what is typed or pasted at each pause is this
// application's own input, not the user's, for every key watch of the application (the hold key's
// and Escape's), so the hold goes on, and its release finishes the dictation.
TEST_F(EndToEndDictation, CommitOnPauseTypesEachPhraseWhileTheHoldKeyIsHeld) {
  Records::setBool(app::HotKeyPreferences::holdToDictateEnabledKey, true);
  Records::setBool(LiveDictationPreferences::previewKey, true);
  Records::setBool(LiveDictationPreferences::commitOnPauseKey, true);
  {
    auto defaults = RuntimeIdentity::userDefaults(platform::ProcessSettings::shared());
    app::HotKeyPreferences::saveHoldKey(HoldKeyChoice::rightControl, *defaults);
  }
  const auto phrases = threePhrases(sentence);
  ASSERT_TRUE(phrases) << "espeak-ng or sox could not make the phrases";

  ASSERT_NO_FATAL_FAILURE(launch());
  ASSERT_NO_FATAL_FAILURE(expectListeningAfter([] { ASSERT_TRUE(DesktopSession::holdKey(QStringLiteral("Control_R"), true).ok); }));
  // The user holds the key a while before speaking.
  const QString late = QDir(DesktopSession::root()).filePath(QStringLiteral("late-phrases.wav"));
  ASSERT_TRUE(DesktopSession::run(QStringLiteral("sox"), {*phrases, late, QStringLiteral("pad"), QStringLiteral("3"), QStringLiteral("0")}).ok);
  const auto played = DesktopSession::playIntoMicrophone(late);
  ASSERT_TRUE(played.ok) << qPrintable(played.output);
  const QString typed = fieldOnceItHoldsTwoSentences();
  EXPECT_GE(typed.count(sentence), 2) << "typed while the key was held: " << qPrintable(typed) << "\n" << qPrintable(app_->log());
  EXPECT_TRUE(Records::isDictationMarked()) << "the dictation ended while the key was held\n" << qPrintable(app_->log());
  ASSERT_TRUE(DesktopSession::holdKey(QStringLiteral("Control_R"), false).ok);
  ASSERT_TRUE(waitFor([] { return !Records::isDictationMarked(); }, 60'000)) << "the marker stayed";
  const auto newest = Records::newestRecord();
  ASSERT_TRUE(newest) << qPrintable(newest.error());
  ASSERT_TRUE(newest->has_value()) << "no history record";
  ASSERT_TRUE((*newest)->finalTranscript.has_value()) << "the dictation was not finished\n" << qPrintable(app_->log());
  // The field ends with the record's text, with nothing typed as a Control shortcut on the way.
  const auto [arrived, expected] = fieldAndRecordOnceTheyAgree(*(*newest)->finalTranscript);
  EXPECT_EQ(arrived, expected) << qPrintable(app_->log());
  EXPECT_GE(arrived.count(sentence), 1) << qPrintable(arrived);
}

// Quitting while listening closes the dictation's record as unfinished, within the clean-up's bound.
TEST_F(EndToEndDictation, QuittingWhileRecordingClosesTheRecordWithinTheBound) {
  ASSERT_NO_FATAL_FAILURE(launch());
  ASSERT_NO_FATAL_FAILURE(expectListeningAfter([] { ASSERT_TRUE(DesktopSession::pressKeys(QStringLiteral("ctrl+alt+space")).ok); }));
  ASSERT_NO_FATAL_FAILURE(speak());
  QElapsedTimer quitting;
  quitting.start();
  // The clean-up is bounded at 4 s; the rest is the process ending.
  constexpr int quitBoundMs = 6'000;
  EXPECT_TRUE(app_->quit(quitBoundMs)) << qPrintable(app_->log());
  EXPECT_LT(quitting.elapsed(), testing::boundForThisBuild(quitBoundMs));
  EXPECT_FALSE(Records::isDictationMarked());
  EXPECT_EQ(Records::markerFiles(), QStringList()) << "the quit left its marker file";
  const auto newest = Records::newestRecord();
  ASSERT_TRUE(newest) << qPrintable(newest.error());
  ASSERT_TRUE(newest->has_value()) << "the unfinished dictation left no record";
  EXPECT_EQ((*newest)->status, storage::DictationStatus::failed);
  EXPECT_EQ((*newest)->errorMessage, QStringLiteral("Pellumar closed before this dictation completed."));
  EXPECT_TRUE(target_.text().isEmpty()) << "a dictation cut off by quitting typed " << qPrintable(target_.text());
}

// Unloading the null sink takes its monitor, the default source, away mid-dictation.
TEST_F(EndToEndDictation, ADictationWhoseMicrophoneGoesAwayEndsWithItsErrorAndKeepsTheRecording) {
  auto defaults = RuntimeIdentity::userDefaults(platform::ProcessSettings::shared());
  storage::HistoryPreferences(*defaults).setRetainsFailedAudio(true);
  ASSERT_NO_FATAL_FAILURE(launch());
  ASSERT_NO_FATAL_FAILURE(expectListeningAfter([] { ASSERT_TRUE(DesktopSession::pressKeys(QStringLiteral("ctrl+alt+space")).ok); }));
  ASSERT_NO_FATAL_FAILURE(speak());
  const auto removed = DesktopSession::run(QStringLiteral("pactl"), {QStringLiteral("unload-module"), QStringLiteral("module-null-sink")});
  ASSERT_TRUE(removed.ok) << qPrintable(removed.output);
  const QString message =
      QStringLiteral("The selected microphone disconnected. Reconnect it or choose another microphone in Dictation.");
  EXPECT_TRUE(app_->waitForLine(QRegularExpression(QRegularExpression::escape(message)), 15'000).hasMatch())
      << qPrintable(app_->log());
  ASSERT_TRUE(waitFor([] { return !Records::isDictationMarked(); }, 10'000)) << "the marker stayed";
  // The store seals the recording on its own queue: the record is closed a moment later.
  EXPECT_TRUE(waitFor(
      [] {
        const auto record = Records::newestRecord();
        return record && record->has_value() && (*record)->status == storage::DictationStatus::failed;
      },
      10'000));
  const auto newest = Records::newestRecord();
  ASSERT_TRUE(newest) << qPrintable(newest.error());
  ASSERT_TRUE(newest->has_value());
  EXPECT_EQ((*newest)->status, storage::DictationStatus::failed);
  EXPECT_EQ((*newest)->errorMessage, message);
  ASSERT_TRUE((*newest)->recoveryAudioPath.has_value()) << "what was captured was not kept";
  EXPECT_GT(QFileInfo(*(*newest)->recoveryAudioPath).size(), 44) << "the kept recording is empty";
}

// The sound server restarts while Pellumar runs (PipeWire or PulseAudio after a crash, an update
// or a headset's trouble): the next dictation records, its start cue is heard and its text
// arrives, without Pellumar started again.
TEST_F(EndToEndDictation, ADictationAfterTheSoundServerRestartedTypesItsText) {
  ASSERT_NO_FATAL_FAILURE(launch());
  // Two listen to the sound server, each telling of it in the log: the dictation's recorder and
  // the settings' microphone list.
  constexpr int listeners = 2;
  const auto told = [this](const char* line) { return app_->log().count(QLatin1String(line)); };
  const auto answered = [&] { return told("The sound server answers."); };
  ASSERT_TRUE(waitFor([&] { return answered() >= listeners; }, 30'000)) << qPrintable(app_->log());
  const auto stopped = DesktopSession::run(QStringLiteral("pactl"), {QStringLiteral("exit")});
  ASSERT_TRUE(stopped.ok) << qPrintable(stopped.output);
  ASSERT_TRUE(waitFor([&] { return told("The sound server has gone away.") >= listeners; }, 30'000)) << qPrintable(app_->log());

  // The session's server again, on the socket the first one had, as the session script starts it.
  const QString address = qEnvironmentVariable("PULSE_SERVER");
  ASSERT_TRUE(address.startsWith(QStringLiteral("unix:"))) << qPrintable(address);
  QProcess server;
  server.setProgram(QStringLiteral("pulseaudio"));
  server.setArguments({QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                       QStringLiteral("--use-pid-file=no"),
                       QStringLiteral("-L"), QStringLiteral("module-native-protocol-unix socket=") + address.mid(5),
                       QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=test")});
  server.setStandardOutputFile(QProcess::nullDevice());
  server.setStandardErrorFile(QProcess::nullDevice());
  server.start();
  ASSERT_TRUE(server.waitForStarted(10'000));
  ASSERT_TRUE(waitFor([] { return DesktopSession::run(QStringLiteral("pactl"), {QStringLiteral("info")}).ok; }, 60'000));
  ASSERT_TRUE(DesktopSession::run(QStringLiteral("pactl"), {QStringLiteral("set-default-sink"), QStringLiteral("test")}).ok);
  ASSERT_TRUE(
      DesktopSession::run(QStringLiteral("pactl"), {QStringLiteral("set-default-source"), QStringLiteral("test.monitor")}).ok);
  ASSERT_TRUE(waitFor([&] { return answered() >= 2 * listeners; }, 60'000))
      << "Pellumar never used the sound server that came back\n" << qPrintable(app_->log());

  ASSERT_NO_FATAL_FAILURE(expectListeningAfter([] { ASSERT_TRUE(DesktopSession::pressKeys(QStringLiteral("ctrl+alt+space")).ok); }));
  ASSERT_NO_FATAL_FAILURE(speak());
  ASSERT_TRUE(DesktopSession::pressKeys(QStringLiteral("ctrl+alt+space")).ok);
  expectTheTextArrivedAndWasKept();
  app_.reset();
  server.terminate();
  EXPECT_TRUE(server.waitForFinished(10'000));
}

}  // namespace
}  // namespace pellumar::endtoend
