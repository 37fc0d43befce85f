// What the assembled application learns from the user: rules and Dictionary words kept in the
// store, spellings copied after a dictation, fixes confirmed in Review, and the Voice profile
// page that shows them.
#include <gtest/gtest.h>

#include <QWindow>
#include <algorithm>
#include <mutex>

#include "AssembledApplicationFixture.h"
#include "flow/completion/PastedSpellingWatcher.h"
#include "flow/dictation/shared/InsertionPreferences.h"
#include "flow/dictation/transcript/PreviewAudioFile.h"
#include "flow/trigger/GlobalHotKey.h"
#include "pellumar/core/learning/CorrectionRule.h"
#include "pellumar/core/learning/LocalLearningPreferences.h"
#include "pellumar/core/live/LiveDictationPreferences.h"
#include "screens/settingswindow/SettingsWindowController.h"
#include "screens/voiceprofile/VoiceProfileViewModel.h"

namespace pellumar::app::assembled {
namespace {

// A rule the user keeps in the history store corrects the next dictation made with the shortcut,
// and the dictation's bookkeeping counts the rule's use.
TEST_F(AssembledApplicationTest, ARuleKeptInTheStoreCorrectsTheNextShortcutDictation) {
  ASSERT_NO_FATAL_FAILURE(launch());
  const QUuid rule = QUuid::createUuid();
  bool added = false;
  app->history().runAndWait([&](storage::DictationVault* vault) {
    added = vault && vault->addCorrectionRule(QStringLiteral("kubernetis"), QStringLiteral("Kubernetes"),
                                              CorrectionLanguageScope::all, rule, QDateTime::currentDateTimeUtc(),
                                              CorrectionRuleOrigin::manual);
  });
  ASSERT_TRUE(added);
  engineHears(QStringLiteral("The kubernetis cluster is up."));
  const HotKeyConfiguration shortcut = HotKeyConfiguration::dictationDefault();
  const quint32 mask = GlobalHotKey::modifierMask(shortcut.modifiers);
  ASSERT_TRUE(hotKeys->isRegistered(shortcut.keyCode, mask));
  hotKeys->press(shortcut.keyCode, mask);
  ASSERT_TRUE(waitUntil([&] { return app->state().phase().kind == DictationPhase::Kind::listening; }, longWaitMs));
  speak(spokenSentence());
  hotKeys->press(shortcut.keyCode, mask);
  ASSERT_TRUE(waitUntil([&] { return app->state().phase().kind == DictationPhase::Kind::success; }, longWaitMs))
      << qPrintable(app->state().phase().message);
  EXPECT_EQ(app->state().lastTranscript(), QStringLiteral("The Kubernetes cluster is up."));
  qint64 uses = -1;
  std::optional<QString> stored;
  auto readBack = [&] {
    app->history().runAndWait([&](storage::DictationVault* vault) {
      if (!vault) return;
      auto rules = vault->correctionRules();
      if (rules && !rules->isEmpty()) uses = rules->first().usageCount;
      auto recent = vault->recent(1);
      if (recent && !recent->empty()) stored = recent->front().finalTranscript;
    });
    return uses == 1;
  };
  // The use is counted by the dictation's bookkeeping, after the insertion.
  EXPECT_TRUE(waitUntil(readBack, longWaitMs));
  EXPECT_EQ(uses, 1);
  EXPECT_EQ(stored, QStringLiteral("The Kubernetes cluster is up."));
}

// A Dictionary word kept in the store repairs what the engine heard for it in the next dictation.
TEST_F(AssembledApplicationTest, ADictionaryWordKeptInTheStoreRepairsTheNextShortcutDictation) {
  ASSERT_NO_FATAL_FAILURE(launch());
  bool added = false;
  app->history().runAndWait([&](storage::DictationVault* vault) {
    added = vault && vault->addDictionaryTerm(QStringLiteral("Kafka"), CorrectionLanguageScope::all,
                                              QUuid::createUuid(), QDateTime::currentDateTimeUtc());
  });
  ASSERT_TRUE(added);
  const QString spoken = QStringLiteral("We use cafka daily.");
  TranscriptionResult heard = platform::FakeSpeechEngine::timedResultFor(speech->descriptor().id, spoken);
  speech->scriptTranscription(heard);
  const HotKeyConfiguration shortcut = HotKeyConfiguration::dictationDefault();
  const quint32 mask = GlobalHotKey::modifierMask(shortcut.modifiers);
  ASSERT_TRUE(hotKeys->isRegistered(shortcut.keyCode, mask));
  hotKeys->press(shortcut.keyCode, mask);
  ASSERT_TRUE(waitUntil([&] { return app->state().phase().kind == DictationPhase::Kind::listening; }, longWaitMs));
  speak(spokenSentence());
  hotKeys->press(shortcut.keyCode, mask);
  ASSERT_TRUE(waitUntil([&] { return app->state().phase().kind == DictationPhase::Kind::success; }, longWaitMs))
      << qPrintable(app->state().phase().message);
  EXPECT_EQ(app->state().lastTranscript(), QStringLiteral("We use Kafka daily."));
  std::optional<QString> stored;
  EXPECT_TRUE(waitUntil(
      [&] {
        app->history().runAndWait([&](storage::DictationVault* vault) {
          if (!vault) return;
          auto recent = vault->recent(1);
          if (recent && !recent->empty()) stored = recent->front().finalTranscript;
        });
        return stored.has_value();
      },
      longWaitMs));
  EXPECT_EQ(stored, QStringLiteral("We use Kafka daily."));
}

// With commit on pause, each phrase typed at a pause gets the user's rules from the store, as a
// finished dictation does; when the whole recording cannot replace the typed phrases, the rest
// typed at the stop and the history's text have them too.
TEST_F(AssembledApplicationTest, CommitOnPauseTypesEveryPhraseWithTheUsersRules) {
  ASSERT_TRUE(SpeechFixtures::shared().ready) << qPrintable(SpeechFixtures::shared().problem);
  identity->setBool(LiveDictationPreferences::previewKey, true);
  identity->setBool(LiveDictationPreferences::commitOnPauseKey, true);
  // Every decode of the live audio (a phrase, a tail, the rest) hears the same words; the whole
  // recording cannot be decoded again, so the typed phrases stay and the rest is typed at the stop.
  // A prepare call runs the same callback and must script nothing, or the next decode would take
  // what it scripted.
  speech->setOnCall([engine = speech.get(), answered = std::make_shared<qsizetype>(0)] {
    const auto calls = engine->transcribeCalls();
    if (calls.size() == *answered) return;
    *answered = calls.size();
    if (calls.back().audioURL.fileName().startsWith(PreviewAudioFile::namePrefix)) {
      engine->scriptTranscription(
          platform::FakeSpeechEngine::resultFor(engine->descriptor().id, QStringLiteral("the kubernetis cluster")));
    } else {
      engine->scriptTranscriptionFailure(QStringLiteral("The whole recording could not be decoded again."));
    }
  });
  ASSERT_NO_FATAL_FAILURE(launch());
  ASSERT_TRUE(addManualCorrectionRule(QStringLiteral("kubernetis"), QStringLiteral("Kubernetes")));
  // What the clipboard held at each paste.
  std::mutex pastedLock;
  QStringList pasted;
  keyboard->onPost = [&](const std::vector<platform::SyntheticKeyEvent>& events) {
    if (events.empty() || !events.back().down) return;
    std::lock_guard lock(pastedLock);
    pasted << pasteboard->text().value_or(QString());
  };
  const auto pastes = [&] {
    std::lock_guard lock(pastedLock);
    return pasted;
  };

  std::vector<float> phrase = spokenSentence();
  phrase.insert(phrase.end(), 24000, 0.0f);
  ASSERT_NO_FATAL_FAILURE(startDictation());
  for (int typed = 1; typed <= 2; ++typed) {
    ASSERT_NO_FATAL_FAILURE(speak(phrase));
    ASSERT_TRUE(waitUntil([&] { return pastes().size() >= typed; }, longWaitMs)) << "phrase " << typed;
    EXPECT_EQ(app->state().phase().kind, DictationPhase::Kind::listening) << "typed while the user still speaks";
  }
  ASSERT_NO_FATAL_FAILURE(speak(spokenSentence()));
  ASSERT_NO_FATAL_FAILURE(finishDictation());
  ASSERT_EQ(app->state().phase().kind, DictationPhase::Kind::success) << qPrintable(app->state().phase().message);
  ASSERT_TRUE(waitUntil([&] { return pastes().size() >= 3; }, longWaitMs)) << qPrintable(pastes().join(u'|'));
  for (const QString& text : pastes()) {
    EXPECT_TRUE(text.contains(QStringLiteral("Kubernetes"))) << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("kubernetis"), Qt::CaseInsensitive)) << qPrintable(text);
  }
  const auto stored = records();
  ASSERT_EQ(stored.size(), 1u);
  ASSERT_TRUE(stored.front().finalTranscript.has_value());
  EXPECT_EQ(stored.front().finalTranscript->count(QStringLiteral("Kubernetes")), 3)
      << qPrintable(*stored.front().finalTranscript);
  EXPECT_FALSE(stored.front().finalTranscript->contains(QStringLiteral("kubernetis"), Qt::CaseInsensitive));
}

// A spelling the user copies after a dictation in place of a misheard word reaches the store as a
// suggestion; a password manager's copy never does.
TEST_F(AssembledApplicationTest, ASpellingCopiedAfterADictationBecomesASuggestion) {
  ASSERT_NO_FATAL_FAILURE(launch());
  auto suggestions = [&] {
    QStringList texts;
    app->history().runAndWait([&](storage::DictationVault* vault) {
      if (!vault) return;
      if (auto listed = vault->dictionarySuggestions(10)) {
        for (const auto& suggestion : *listed) texts << suggestion.heard + QStringLiteral(" > ") + suggestion.text;
      }
    });
    return texts;
  };
  EXPECT_EQ(dictate(QStringLiteral("We ship with graffana today.")), QStringLiteral("We ship with graffana today."));
  ASSERT_EQ(app->state().phase().kind, DictationPhase::Kind::success);
  // What is copied in the first moments after the insertion counts as what was there before: the
  // copies below come after that start delay (itself a duration, with no event of its own).
  pellumar::testing::spinFor(static_cast<int>(PastedSpellingWatcher::startDelaySeconds * 1000) + 500);
  const int readsBefore = copiedText->reads();
  pasteboard->copyFromAnotherApplication(
      {{{QStringLiteral("text/plain"), QByteArray("Grafanna")}, {QStringLiteral("x-kde-passwordManagerHint"), "secret"}}});
  // The watcher has the reader look at a copy it notices; only then has it judged this one, and
  // what a match would store is in the store once the history queue has run what came before.
  ASSERT_TRUE(waitUntil([&] { return copiedText->reads() > readsBefore; }, 30'000))
      << "the watcher never looked at the password manager's copy";
  ASSERT_TRUE(pellumar::testing::runWorkQueuedBefore());
  EXPECT_TRUE(suggestions().isEmpty());
  pasteboard->copyFromAnotherApplication({{{QStringLiteral("text/plain"), QByteArray(" Grafana\n")}}});
  ASSERT_TRUE(waitUntil([&] { return !suggestions().isEmpty(); }, 30'000));
  EXPECT_EQ(suggestions(), QStringList{QStringLiteral("graffana > Grafana")});
}

// Correcting a misheard word in Review before the text is inserted teaches the store: the second
// time the same fix is confirmed it becomes a suggestion on the Voice profile page.
TEST_F(AssembledApplicationTest, TheSameFixConfirmedTwiceInReviewBecomesASuggestion) {
  identity->setBool(InsertionPreferences::reviewBeforeInsertKey, true);
  ASSERT_NO_FATAL_FAILURE(launch());
  // The window the first run opened is closed: while it is open, each dictation reloads the voice
  // profile, which also learns the dictations' distinctive words as suggestions.
  if (QWindow* window = app->settingsWindow()->window()) window->close();
  const auto overlay = app->makeOverlayView();
  std::vector<QString> confirmed;
  for (int round = 0; round < 2; ++round) {
    engineHears(QStringLiteral("We should deploy the new build to kubernetis this afternoon."));
    startDictation();
    speak(spokenSentence());
    app->controller().toggleRecording();
    ASSERT_TRUE(waitUntil([&] { return app->state().phase().kind == DictationPhase::Kind::reviewing; }, longWaitMs))
        << qPrintable(app->state().phase().message);
    // The user types over the misheard word in the overlay's review field.
    const QString edited = overlay->reviewDraft().replace(QStringLiteral("kubernetis"), QStringLiteral("Kubernetes"));
    ASSERT_NE(edited, overlay->reviewDraft());
    overlay->setReviewDraft(edited);
    overlay->confirmReview();
    ASSERT_TRUE(waitUntil([&] { return app->state().phase().kind == DictationPhase::Kind::success; }, longWaitMs))
        << qPrintable(app->state().phase().message);
    confirmed.push_back(edited);
  }
  QStringList suggestions;
  EXPECT_TRUE(waitUntil(
      [&] {
        app->history().runAndWait([&](storage::DictationVault* vault) {
          suggestions.clear();
          if (!vault) return;
          if (auto listed = vault->dictionarySuggestions(10)) {
            for (const auto& suggestion : *listed) suggestions << suggestion.heard + QStringLiteral(" > ") + suggestion.text;
          }
        });
        return !suggestions.isEmpty();
      },
      longWaitMs));
  EXPECT_EQ(suggestions, QStringList{QStringLiteral("kubernetis > Kubernetes")});
  const auto stored = records();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored.front().finalTranscript, confirmed.back()) << "the history keeps what the user confirmed";
}

// The Voice profile page open in the settings window hears of what a Review edit taught: the
// second confirmation of the same fix shows up on it as a suggestion, with no reopening.
TEST_F(AssembledApplicationTest, AReviewEditShowsUpOnTheOpenVoiceProfilePage) {
  identity->setBool(InsertionPreferences::reviewBeforeInsertKey, true);
  ASSERT_NO_FATAL_FAILURE(launch());
  VoiceProfileViewModel* profile = app->voiceProfile();
  ASSERT_NE(profile, nullptr);
  app->settingsWindow()->openSection(QStringLiteral("Personalisation"));
  QQuickWindow* window = app->settingsWindow()->window();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(waitUntil([&] { return window->isExposed(); }, longWaitMs));
  const auto overlay = app->makeOverlayView();
  const auto offersTheFix = [&] {
    return std::any_of(profile->suggestions().begin(), profile->suggestions().end(), [](const DictionarySuggestion& s) {
      return s.heard == QStringLiteral("kubernetis") && s.text == QStringLiteral("Kubernetes");
    });
  };
  for (int round = 0; round < 2; ++round) {
    engineHears(QStringLiteral("We should deploy the new build to kubernetis this afternoon."));
    startDictation();
    speak(spokenSentence());
    app->controller().toggleRecording();
    ASSERT_TRUE(waitUntil([&] { return app->state().phase().kind == DictationPhase::Kind::reviewing; }, longWaitMs))
        << qPrintable(app->state().phase().message);
    overlay->setReviewDraft(overlay->reviewDraft().replace(QStringLiteral("kubernetis"), QStringLiteral("Kubernetes")));
    overlay->confirmReview();
    ASSERT_TRUE(waitUntil([&] { return app->state().phase().kind == DictationPhase::Kind::success; }, longWaitMs))
        << qPrintable(app->state().phase().message);
    ASSERT_TRUE(waitUntil([&] { return !app->state().isBusy(); }, longWaitMs));
    if (round == 0) {
      EXPECT_FALSE(offersTheFix()) << "one confirmation is not yet a suggestion";
    }
  }
  EXPECT_TRUE(waitUntil(offersTheFix, longWaitMs)) << qPrintable(profile->errorMessage().value_or(QString()));
  EXPECT_TRUE(window->isVisible()) << "the page was never closed and opened again";
}

// What the user dictates is what the Voice profile page learns from: opening the settings window
// reloads the page's model, which reads the profile of the newest dictations from the real store
// and offers the name it keeps hearing as a Dictionary word.
TEST_F(AssembledApplicationTest, OpeningTheSettingsWindowShowsWhatTheVoiceProfileLearnedFromDictations) {
  ASSERT_NO_FATAL_FAILURE(launch());
  VoiceProfileViewModel* profile = app->voiceProfile();
  ASSERT_NE(profile, nullptr) << "the settings window's launch step builds the model";
  ASSERT_NE(app->settingsWindow(), nullptr);
  // The user closes the window the first run opened; the dictations come while it is away.
  if (QWindow* window = app->settingsWindow()->window()) window->close();
  for (int i = 0; i < 3; ++i) ASSERT_EQ(dictate(QStringLiteral("Ask Siobhan about the Grafana board.")),
                                        QStringLiteral("Ask Siobhan about the Grafana board."));
  ASSERT_EQ(records().size(), 3u);
  // A reading would be asked for on this thread, run on the history queue and land back here: once
  // each has run what it holds, in that order, one started by the dictations would have landed.
  ASSERT_TRUE(pellumar::testing::runWorkQueuedBefore());
  app->history().runAndWait([](storage::DictationVault*) {});
  ASSERT_TRUE(pellumar::testing::runWorkQueuedBefore());
  EXPECT_EQ(profile->snapshot().analyzedDictationCount, 0) << "nothing is read while the window is closed";

  app->settingsWindow()->show(false);
  ASSERT_TRUE(waitUntil([&] { return profile->snapshot().analyzedDictationCount == 3; }, longWaitMs))
      << qPrintable(profile->errorMessage().value_or(QString()));
  QStringList topWords;
  for (const auto& word : profile->snapshot().topWords) topWords << word.text;
  EXPECT_TRUE(topWords.contains(QStringLiteral("Grafana"))) << qPrintable(topWords.join(u','));
  QStringList suggested;
  for (const DictionarySuggestion& suggestion : profile->suggestions()) suggested << suggestion.text;
  EXPECT_TRUE(suggested.contains(QStringLiteral("Siobhan"))) << qPrintable(suggested.join(u','));

  // Accepting the suggestion puts the word in the Dictionary the next dictation is repaired with.
  const auto siobhan = std::find_if(profile->suggestions().begin(), profile->suggestions().end(),
                                    [](const DictionarySuggestion& s) { return s.text == QStringLiteral("Siobhan"); });
  ASSERT_NE(siobhan, profile->suggestions().end());
  std::optional<bool> accepted;
  profile->accept(*siobhan, [&](bool done) { accepted = done; });
  ASSERT_TRUE(waitUntil([&] { return accepted.has_value(); }, longWaitMs));
  EXPECT_TRUE(*accepted) << qPrintable(profile->errorMessage().value_or(QString()));
  QStringList words;
  for (const DictionaryTerm& term : profile->dictionaryTerms()) words << term.text;
  EXPECT_EQ(words, QStringList{QStringLiteral("Siobhan")});
  app->history().runAndWait([&](storage::DictationVault* vault) {
    ASSERT_NE(vault, nullptr);
    EXPECT_EQ(vault->dictionaryTerms().value().size(), 1);
  });
}

// A learning switch changed by another page reaches the Voice profile page when it refreshes, so
// its next toggle starts from what is stored.
TEST_F(AssembledApplicationTest, ALearningSwitchChangedElsewhereIsWhatTheVoiceProfileShowsOnOpening) {
  ASSERT_NO_FATAL_FAILURE(launch());
  VoiceProfileViewModel* profile = app->voiceProfile();
  ASSERT_NE(profile, nullptr);
  ASSERT_TRUE(profile->analyzesHistory());
  LocalLearningPreferences(*identity).setAnalyzesHistory(false);
  app->settingsWindow()->show(false);
  ASSERT_TRUE(waitUntil([&] { return !profile->analyzesHistory(); }, longWaitMs));
  EXPECT_TRUE(profile->suggestions().isEmpty());
}

}  // namespace
}  // namespace pellumar::app::assembled
