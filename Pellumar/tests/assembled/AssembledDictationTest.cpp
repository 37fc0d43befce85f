// A dictation's road through the assembled application, from the microphone to the text typed
// into the editor, and the settings choices that decide what the next dictation does.
#include <gtest/gtest.h>

#include <QtQml/qqmlextensionplugin.h>

#include "AssembledApplicationFixture.h"
#include "flow/dictation/shared/ActiveDictationBehavior.h"
#include "flow/insertion/InsertionNotices.h"
#include "flow/dictation/shared/InsertionPreferences.h"
#include "flow/trigger/HotKeyPreferences.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/language/LanguagePreferences.h"
#include "pellumar/core/text/commands/LocalVoiceCommandPreferences.h"
#include "pellumar/storage/preferences/AudioHistoryPreferences.h"
#include "pellumar/storage/preferences/HistoryPreferences.h"
#include "pellumar/testing/fixtures/LogCapture.h"
#include "screens/formatting/FormattingPageModel.h"
#include "screens/overlay/OverlayNotifications.h"
#include "screens/overlay/OverlayPreferences.h"
#include "screens/keyboardpage/KeyboardScreen.h"
#include "screens/settingswindow/SettingsWindowController.h"

// The tray panel and the settings window are built from QML modules linked into this program;
// their plugins are imported once for the whole program.
Q_IMPORT_QML_PLUGIN(Pellumar_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_TrayPanelPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_OnboardingPlugin)

namespace pellumar::app::assembled {
namespace {

// Of the Whisper models the Hinglish one is decoded in windows: the generated model is installed
// under its file name, for a Hinglish dictation.
TEST_F(AssembledApplicationTest, ALongDictationIsDecodedInWindowsWhileRecordedAndJoinedAtTheStop) {
  ASSERT_TRUE(SpeechFixtures::shared().ready) << qPrintable(SpeechFixtures::shared().problem);
  whisperModelFilename = QStringLiteral("ggml-hindi2hinglish-prime-q8_0.bin");
  whisperProfile = LanguageProfile::hinglish();
  LanguagePreferences::save(LanguageProfile::hinglish(), *identity);
  launch(Engine::whisper);
  startDictation();
  // Sentences with a second of silence after each, for more than two windows of the Whisper engine.
  std::vector<float> recording;
  const auto sentenceSamples = spokenSentence();
  while (recording.size() < 2.5 * LongDictationHost::whisperWindowSeconds * 16000) {
    recording.insert(recording.end(), sentenceSamples.begin(), sentenceSamples.end());
    recording.insert(recording.end(), 16000, 0.0f);
  }
  speak(recording);
  ASSERT_TRUE(waitUntil(
      [&] {
        const auto& session = app->longDictation().session();
        return session && session->closedPieces().size() >= 2;
      },
      longWaitMs))
      << "the windows are decoded while the user still speaks";
  const QString closed = app->longDictation().session()->closedPieces().join(QLatin1Char(' '));

  finishDictation();
  const auto stored = records();
  ASSERT_EQ(stored.size(), 1u);
  ASSERT_TRUE(stored.front().rawTranscript.has_value());
  EXPECT_TRUE(stored.front().rawTranscript->startsWith(closed + QLatin1Char(' ')))
      << "the closed windows, then the tail: " << qPrintable(*stored.front().rawTranscript);
  EXPECT_GT(stored.front().rawTranscript->count(sentence), closed.count(sentence));
  EXPECT_EQ(app->longDictation().session(), nullptr);
}

TEST_F(AssembledApplicationTest, ASpokenCommandIsAppliedInALiveDictation) {
  LocalVoiceCommandPreferences::setEnabled(true, *identity);
  launch();
  const QString text = dictate(QStringLiteral("hello comma how are you question mark"));
  EXPECT_EQ(text, QStringLiteral("Hello, how are you?"));
}

// The Keyboard page's links switch is the one the running application's link handler reads: off,
// a link is refused with the notice that says where to turn links on; on, it starts a dictation.
TEST_F(AssembledApplicationTest, TheKeyboardPagesLinksSwitchDecidesWhetherALinkStartsADictation) {
  launch();
  ASSERT_TRUE(app->settingsWindow() && app->settingsWindow()->keyboardPage());
  auto& links = app->settingsWindow()->keyboardPage()->links();
  EXPECT_FALSE(links.linksEnabled());
  app->openLink(QStringLiteral("pellumar://start"));
  ASSERT_TRUE(waitUntil([&] { return app->state().phase().kind == DictationPhase::Kind::error; }, longWaitMs));
  EXPECT_EQ(app->state().phase().message, QStringLiteral("Links are off \u2014 turn on in Keyboard"));

  links.setLinksEnabled(true);
  engineHears(QString());
  ASSERT_TRUE(waitUntil([&] { return !app->state().isBusy(); }, longWaitMs));
  app->openLink(QStringLiteral("pellumar://start"));
  ASSERT_TRUE(waitUntil([&] { return app->state().phase().kind == DictationPhase::Kind::listening; }, longWaitMs));
  app->openLink(QStringLiteral("pellumar://cancel"));
  ASSERT_TRUE(waitUntil([&] { return !app->state().isBusy(); }, longWaitMs));
}

// What the Formatting page chooses is what the next dictation types: the level, and the switch of
// spoken commands.
TEST_F(AssembledApplicationTest, TheFormattingPagesChoicesAreWhatTheNextDictationTypes) {
  launch();
  ASSERT_NE(app->settingsWindow(), nullptr);
  FormattingPageModel* page = app->settingsWindow()->formattingPage();
  ASSERT_NE(page, nullptr) << "the settings window's Formatting page is assembled";
  const QString spoken = QStringLiteral("um, meet at 930 on, on friday");

  page->chooseLevel(QStringLiteral("off"));
  EXPECT_EQ(dictate(spoken), spoken);
  page->chooseLevel(QStringLiteral("clean"));
  EXPECT_EQ(dictate(spoken), QStringLiteral("Meet at 930 on, on friday")) << "the filler is out";

  const QString commands = QStringLiteral("hello comma how are you question mark");
  EXPECT_EQ(dictate(commands), QStringLiteral("Hello comma how are you question mark"));
  page->setVoiceCommandsEnabled(true);
  EXPECT_TRUE(app->settingsViewModel().voiceCommandsEnabled());
  EXPECT_EQ(dictate(commands), QStringLiteral("Hello, how are you?"));
}

// The Formatting page's tone cards are read by the next dictation, each for its kind of
// application: the editor in front is neither mail nor chat, so the email card leaves its text as
// it was and the card of the other applications writes it in its tone.
TEST_F(AssembledApplicationTest, ATonesCardChangesTheNextDictationsTextInItsKindOfApplication) {
  launch();
  ASSERT_NE(app->settingsWindow(), nullptr);
  FormattingPageModel* page = app->settingsWindow()->formattingPage();
  ASSERT_NE(page, nullptr);
  const QString spoken = QStringLiteral("Hello there. See you at noon.");
  ASSERT_EQ(dictate(spoken), spoken) << "neutral, before any card is chosen";

  page->chooseTone(QStringLiteral("email"), QStringLiteral("veryCasual"));
  EXPECT_EQ(dictate(spoken), spoken) << "the email card is not the editor's";

  page->chooseTone(QStringLiteral("other"), QStringLiteral("veryCasual"));
  EXPECT_EQ(dictate(spoken), QStringLiteral("hello there. see you at noon"));
}

// The dictation shortcut pressed while a dictation waits in review sends it on to the editor.
TEST_F(AssembledApplicationTest, TheDictationShortcutConfirmsADictationWaitingInReview) {
  identity->setBool(InsertionPreferences::reviewBeforeInsertKey, true);
  launch();
  engineHears(QStringLiteral("Ship it today."));
  startDictation();
  speak(spokenSentence());
  app->controller().toggleRecording();
  ASSERT_TRUE(waitUntil([&] { return app->state().phase().kind == DictationPhase::Kind::reviewing; }, longWaitMs))
      << qPrintable(app->state().phase().message);
  EXPECT_EQ(pasteboard->writes(), 0) << "nothing goes in before the review is confirmed";

  app->controller().toggleRecording();
  ASSERT_TRUE(waitUntil([&] { return app->state().phase().kind == DictationPhase::Kind::success; }, longWaitMs))
      << qPrintable(app->state().phase().message);
  EXPECT_EQ(app->state().lastTranscript(), QStringLiteral("Ship it today."));
  EXPECT_GT(pasteboard->writes(), 0);
  EXPECT_NE(app->state().phase().kind, DictationPhase::Kind::listening) << "the shortcut started no new recording";
}

// The same recording gives the same text live and from the history, and both keep their audio.
TEST_F(AssembledApplicationTest, ARetryGivesTheTextOfALiveDictationAndArchivesItsRecording) {
  LocalVoiceCommandPreferences::setEnabled(true, *identity);
  storage::AudioHistoryPreferences(*identity).setEnabled(true);
  launch();
  const QString heard = QStringLiteral("hello comma how are you question mark");
  const QString live = dictate(heard);
  EXPECT_EQ(live, QStringLiteral("Hello, how are you?"));

  speech->scriptTranscriptionFailure(QStringLiteral("The engine stopped."));
  startDictation();
  speak(spokenSentence());
  finishDictation();
  ASSERT_TRUE(waitUntil([&] { return !app->state().isBusy(); }, longWaitMs));
  std::optional<storage::DictationRecord> failed;
  for (const auto& record : records()) {
    if (record.status == storage::DictationStatus::failed) failed = record;
  }
  ASSERT_TRUE(failed.has_value());

  engineHears(heard);
  std::optional<Status<HistoryRetryError>> answer;
  app->retryHistoryRecord(*failed, [&](Status<HistoryRetryError> status) { answer = status; });
  ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }, longWaitMs));
  ASSERT_TRUE(answer->hasValue()) << qPrintable(answer->error().localizedDescription());
  auto* vault = app->history().openVault();
  ASSERT_TRUE(waitUntil(
      [&] {
        const auto retried = vault->record(failed->id);
        return retried && *retried && (*retried)->finalTranscript == live;
      },
      longWaitMs));
  ASSERT_TRUE(waitUntil(
      [&] {
        const auto archived = vault->audioArchiveCount();
        return archived.hasValue() && *archived == 2;
      },
      longWaitMs))
      << "the live dictation's recording and the retried one";
}

// The counted list of a dictation in "auto" needs its language told by the recogniser: unresolved,
// the steps stay one line of text.
TEST_F(AssembledApplicationTest, AutomaticLanguageIsResolvedByTheRecogniser) {
  LanguagePreferences::save(LanguageProfile{QString(LanguageProfile::automaticCode), TranscriptionOutputMode::spokenLanguage},
                            *identity);
  launch();
  EXPECT_EQ(dictate(QStringLiteral("First, buy milk. Second, call mom.")), QStringLiteral("1. Buy milk\n2. Call mom"));
}

TEST_F(AssembledApplicationTest, ADictationContinuingASentenceStartsLowerCase) {
  pellumar::FocusedFieldSnapshot snapshot;
  snapshot.traits.role = QStringLiteral("AXTextArea");
  snapshot.traits.textBeforeCursor = QStringLiteral("Hello world");
  launch();
  field->setSnapshot(snapshot);
  const QString text = dictate(QStringLiteral("How are you today?"));
  EXPECT_TRUE(text.trimmed().startsWith(QStringLiteral("how are you today"))) << qPrintable(text);
}

TEST_F(AssembledApplicationTest, NamesInTheTargetWindowRepairTheDictatedText) {
  platform::WindowContext window;
  window.texts = {QStringLiteral("To: Siobhan Keane"), QStringLiteral("Siobhan asked about the Kubernetes upgrade.")};
  launch();
  field->setWindowContext(window);
  const QString text = dictate(QStringLiteral("ask siobhan about the kubernetis cluster"));
  EXPECT_TRUE(text.contains(QStringLiteral("Siobhan"))) << qPrintable(text);
  EXPECT_TRUE(text.contains(QStringLiteral("Kubernetes cluster"))) << qPrintable(text);
}

TEST_F(AssembledApplicationTest, APasswordFieldsNoticeSaysWhyNothingWasPasted) {
  launch();
  focused->subroleName = QStringLiteral("AXSecureTextField");
  dictate(QStringLiteral("My secret words."));
  EXPECT_EQ(app->state().phase().message, InsertionNotices::copiedPrefix + InsertionNotices::passwordField);
}

// Switched back on before the dictation ends, history still does not get the dictation that was
// under way while it was off.
TEST_F(AssembledApplicationTest, HistorySwitchedOffInTheSettingsFileKeepsTheRunningDictationOutOfIt) {
  launch();
  engineHears(QStringLiteral("Not for the history."));
  startDictation();
  speak(spokenSentence());
  // Another program, or the user's editor, writes the same file.
  platform::JsonFileSettingsStore edited(settingsFile);
  pellumar::testing::LogCapture log;
  storage::HistoryPreferences(edited).setHistoryEnabled(false);
  // The application has taken the "off" in (the only setting edited here) before it is undone: a
  // busy machine may let the folder watch and the settle timer run late.
  ASSERT_TRUE(waitUntil([&] { return !log.captured().filter(QStringLiteral("An edited setting applies now")).isEmpty(); },
                        longWaitMs));
  storage::HistoryPreferences(edited).setHistoryEnabled(true);
  finishDictation();
  EXPECT_EQ(app->state().lastTranscript(), QStringLiteral("Not for the history."));
  ASSERT_TRUE(waitUntil([&] { return !app->state().isBusy(); }, longWaitMs));
  EXPECT_TRUE(records().empty()) << "the record begun before the change is not kept";
}

// Turning history off while a dictation waits in review, and on again before it is confirmed,
// keeps that dictation out of the history: the confirmation inserts the text and stores nothing.
TEST_F(AssembledApplicationTest, HistorySwitchedOffDuringAReviewKeepsThatDictationOutOfTheHistory) {
  identity->setBool(InsertionPreferences::reviewBeforeInsertKey, true);
  ASSERT_NO_FATAL_FAILURE(launch());
  const auto overlay = app->makeOverlayView();
  engineHears(QStringLiteral("Only for the review."));
  startDictation();
  speak(spokenSentence());
  app->controller().toggleRecording();
  ASSERT_TRUE(waitUntil([&] { return app->state().phase().kind == DictationPhase::Kind::reviewing; }, longWaitMs))
      << qPrintable(app->state().phase().message);
  ASSERT_NE(app->historyViewModel(), nullptr);
  app->historyViewModel()->setHistoryEnabled(false);
  app->historyViewModel()->setHistoryEnabled(true);
  overlay->confirmReview();
  ASSERT_TRUE(waitUntil([&] { return app->state().phase().kind == DictationPhase::Kind::success; }, longWaitMs))
      << qPrintable(app->state().phase().message);
  ASSERT_TRUE(waitUntil([&] { return !app->state().isBusy(); }, longWaitMs));
  ASSERT_TRUE(queuedWorkHasLanded());
  EXPECT_EQ(app->state().lastTranscript(), QStringLiteral("Only for the review."));
  EXPECT_TRUE(records().empty()) << "the record under review is not kept";
}

TEST_F(AssembledApplicationTest, ALanguageChosenInTheSettingsFileAppliesWithoutARestart) {
  launch();
  const LanguageProfile german{QStringLiteral("de"), TranscriptionOutputMode::spokenLanguage};
  platform::JsonFileSettingsStore edited(settingsFile);
  LanguagePreferences::save(german, edited);
  ASSERT_TRUE(waitUntil([&] { return app->state().languageProfile() == german; }, longWaitMs));
  EXPECT_EQ(app->settingsViewModel().languageProfile(), german) << "the settings show it too";
}

// The overlay's matrices read the stored dot style only when an overlay setting is announced: a
// style edited in the settings file is announced once, and an unrelated edit announces nothing.
TEST_F(AssembledApplicationTest, ADotStyleEditedInTheSettingsFileIsAnnouncedToTheOverlay) {
  launch();
  int announced = 0;
  QObject watching;
  QObject::connect(&app->overlayNotifications(), &OverlayNotifications::didChange, &watching, [&] { ++announced; });
  platform::JsonFileSettingsStore edited(settingsFile);
  edited.setObject(OverlayPreferences::dotStyleKey, VornDotStyles::toString(VornDotStyle::loops));
  ASSERT_TRUE(waitUntil([&] { return announced > 0; }, longWaitMs)) << "the edit was never announced";
  EXPECT_EQ(OverlayPreferences::loadDotStyle(*identity), VornDotStyle::loops);
  // A language edited after it is read and applied in the same rounds: once it has applied, the
  // dot style's edit has been read as often as it will be.
  const LanguageProfile german{QStringLiteral("de"), TranscriptionOutputMode::spokenLanguage};
  LanguagePreferences::save(german, edited);
  ASSERT_TRUE(waitUntil([&] { return app->state().languageProfile() == german; }, longWaitMs));
  EXPECT_EQ(announced, 1) << "only the style's own edit is announced";
}

// An older build could store a shortcut this one refuses: at start it is replaced by the built-in
// one in the standard file, the user is told so, and the settings show the replacement.
TEST_F(AssembledApplicationTest, AnInvalidStoredShortcutIsReplacedAtStartWithANotice) {
  standard->setData(HotKeyPreferences::dictationKey, R"({"keyCode":49,"modifiers":0,"keyLabel":"Space"})");
  launch();
  ASSERT_TRUE(waitUntil([&] { return app->state().phase().message.startsWith(QStringLiteral("Shortcut changed: ")); },
                        longWaitMs))
      << qPrintable(app->state().phase().message);
  EXPECT_TRUE(app->state().phase().message.contains(QStringLiteral("Space \u2192 ")));
  EXPECT_EQ(standard->dataValue(HotKeyPreferences::dictationKey), HotKeyConfiguration::dictationDefault().toJson());
  EXPECT_FALSE(identity->contains(HotKeyPreferences::dictationKey));
  EXPECT_EQ(app->settingsViewModel().currentShortcut(), HotKeyConfiguration::dictationDefault());

  // Told once: an application started after it, over the mended store, tells nothing.
  pellumar::testing::waitForFinished(app->engineHost().shutDown());
  app.reset();
  launch();
  EXPECT_EQ(app->state().phase().kind, DictationPhase::Kind::idle) << qPrintable(app->state().phase().message);
}

// What is chosen in the settings is what the running application and, after a restart, the tray
// and the next dictation read.
TEST_F(AssembledApplicationTest, ChoicesMadeInTheSettingsAreWhatTheApplicationReadsAfterARestart) {
  launch();
  const LanguageProfile german{QStringLiteral("de"), TranscriptionOutputMode::spokenLanguage};
  auto& settings = app->settingsViewModel();
  settings.setLanguageProfile(german);
  settings.setQuietSpeechEnabled(true);
  settings.setShowsPellumarAtAllTimes(true);
  EXPECT_EQ(app->state().languageProfile(), german);
  EXPECT_TRUE(app->state().showsPellumarAtAllTimes());
  EXPECT_FALSE(settings.languageError());

  pellumar::testing::waitForFinished(app->engineHost().shutDown());
  app.reset();
  identity = std::make_shared<platform::JsonFileSettingsStore>(settingsFile);
  standard = std::make_shared<platform::JsonFileSettingsStore>(standardFile);
  launch();
  EXPECT_EQ(app->state().languageProfile(), german);
  EXPECT_TRUE(app->state().showsPellumarAtAllTimes());
  EXPECT_EQ(app->settingsViewModel().languageProfile(), german);
  EXPECT_TRUE(app->settingsViewModel().quietSpeechEnabled());
  const ActiveDictationBehavior next = ActiveDictationBehavior::global(*identity);
  EXPECT_EQ(next.languageProfile, german);
  EXPECT_EQ(next.speechInputMode, SpeechInputMode::quiet);
}

// What the settings ask of the running engines: a language is offered when an engine that needs no
// Whisper model serves it (none is installed here), and the chosen engine is ready while the
// engines serve the stored language.
TEST_F(AssembledApplicationTest, TheSettingsAskTheRunningEnginesWhichLanguagesServeAndWhetherTheEngineIsReady) {
  const LanguageProfile french{QStringLiteral("fr")};
  const LanguageProfile german{QStringLiteral("de")};
  speech = std::make_shared<platform::FakeSpeechEngine>(
      platform::FakeSpeechEngine::descriptorFor(EngineIdentifiers::parakeetTDTv3, EngineFamily::parakeetTDT));
  speech->setAvailableProfiles(QList<LanguageProfile>{LanguageProfile::english(), french});
  ASSERT_NO_FATAL_FAILURE(launch());
  app->onboarding().setPresented(false);
  auto& settings = app->settingsViewModel();
  EXPECT_TRUE(settings.canUseLanguage(french));
  EXPECT_FALSE(settings.canUseLanguage(german)) << "no engine and no installed model serves it";
  const auto candidates = settings.languageRotationCandidates();
  EXPECT_NE(std::find(candidates.begin(), candidates.end(), french), candidates.end());
  EXPECT_EQ(std::find(candidates.begin(), candidates.end(), german), candidates.end());

  EXPECT_TRUE(settings.isSpeechEngineReady());
  settings.setLanguageProfile(german);
  EXPECT_TRUE(settings.languageError()) << "refused with the model manager's reason";
  EXPECT_TRUE(settings.isSpeechEngineReady()) << "the refused language is not stored";
  settings.setLanguageProfile(french);
  EXPECT_FALSE(settings.languageError()) << qPrintable(settings.languageErrorText());
  EXPECT_EQ(LanguagePreferences::load(*identity), french);
  EXPECT_TRUE(settings.isSpeechEngineReady());
  // A language stored by another route that no engine serves leaves no engine ready.
  LanguagePreferences::save(german, *identity);
  EXPECT_FALSE(settings.isSpeechEngineReady());
}

// The settings that must not change under a recording are held while a dictation starts or
// listens; once it is being transcribed they are free for the next one.
TEST_F(AssembledApplicationTest, TheSettingsHoldTheirRecordingControlsOnlyWhileADictationListens) {
  ASSERT_NO_FATAL_FAILURE(launch());
  auto& settings = app->settingsViewModel();
  EXPECT_FALSE(settings.isDictationActive());
  speech->holdTranscriptions();
  engineHears(QStringLiteral("Held for a moment."));
  ASSERT_NO_FATAL_FAILURE(startDictation());
  EXPECT_TRUE(settings.isDictationActive());
  ASSERT_NO_FATAL_FAILURE(speak(spokenSentence()));
  app->controller().toggleRecording();
  ASSERT_TRUE(waitUntil([&] { return speech->heldTranscriptions() > 0; }, longWaitMs));
  EXPECT_EQ(app->state().phase().kind, DictationPhase::Kind::transcribing);
  EXPECT_FALSE(settings.isDictationActive()) << "the recording is over";
  speech->deliverHeldTranscriptions();
  ASSERT_TRUE(waitUntil([&] { return !app->state().isBusy(); }, longWaitMs));
}

}  // namespace
}  // namespace pellumar::app::assembled
