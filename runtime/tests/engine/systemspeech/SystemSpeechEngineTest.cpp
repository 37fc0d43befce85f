/*
 * Runs the system speech engine against a scripted recogniser, scripted language preferences and a
 * clock the test moves, so permission, locale choice, asset installs and time limits are checked
 * without a real speech service. Most transcription tests take one path: build the fixture, change
 * its script, call transcribe, wait in started() until the run exists and its time limit sleeps,
 * feed the run, then read the future. The analyzer flag picks one of two recognition paths, and
 * their runs are fed through different calls. The last test replaces the script with a recogniser
 * that is unavailable.
 */
#include "pellumar/runtime/engine/systemspeech/SystemSpeechEngine.h"

#include <gtest/gtest.h>

#include <utility>

#include "pellumar/platform/speech/UnavailableSystemSpeechRecognizer.h"
#include "pellumar/runtime/engine/systemspeech/SystemSpeechEngineError.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/FakeContinuousClock.h"
#include "pellumar/testing/fakes/FakePreferredLanguages.h"
#include "pellumar/testing/fakes/FakeSystemSpeechRecognizer.h"

namespace pellumar::SystemSpeechEngineTests {

using platform::FakeSystemSpeechRecognizer;
using platform::SpeechAuthorizationStatus;
using platform::SpeechRecognizerInfo;
using testing::waitForFinished;
using testing::waitForResult;
using testing::waitUntil;
using Outcome = Expected<TranscriptionResult, EngineFailure>;

// Upper bound for each polled wait. It is separate from the fake clock, so a test can cover 120 s
// of engine time while this limit only catches a condition that never comes true.
constexpr int patienceMs = 10'000;

// Takes the expected text from the error itself, so the tests that use it check which failure came
// back. The wording is pinned once, as literals, in ItsFailuresNameTheSystemRecogniser.
QString failureText(const SystemSpeechEngineError& error) { return error.localizedDescription(); }

// An engine over a scripted recogniser with English, German and French, on a clock the test moves.
struct SystemSpeech {
  explicit SystemSpeech(bool analyzer, bool requestsAuthorization = true) {
    recognizer->hasAnalyzer = analyzer;
    recognizer->recognizerLocales = {"de_DE", "en_GB", "en_US", "fr_FR"};
    // Each locale gets a recogniser with both flags set, so a test for the older path switches off
    // just the one it studies.
    for (const QString& locale : recognizer->recognizerLocales) {
      recognizer->recognizers.insert(locale, SpeechRecognizerInfo{locale, true, true});
    }
    // Each locale is its own equivalent here. Removing an entry makes the analyser refuse that
    // locale although the recogniser still lists it.
    recognizer->transcriberEquivalents = {{"en_US", "en_US"}, {"en_GB", "en_GB"}, {"de_DE", "de_DE"}, {"fr_FR", "fr_FR"}};
    preferred->setPreferredLanguages({"en-US"});
    preferred->setRegionCode(QStringLiteral("US"));
    // The engine is given the same three objects the fixture keeps, so a test may go on changing
    // the script after construction, and nearly all of them do. What a test changes must be set
    // before the call that is meant to see it.
    engine = std::make_unique<SystemSpeechEngine>(requestsAuthorization,
                                                 SystemSpeechEngine::Dependencies{recognizer, preferred, clock});
  }

  QFuture<Outcome> transcribe(const QString& code, std::optional<QString> prompt = std::nullopt,
                              std::stop_token cancellation = {}) {
    // No test here creates this file. The transcript comes from what the test feeds to the run,
    // not from audio.
    return engine->transcribe(QUrl::fromLocalFile(QStringLiteral("/tmp/recording.wav")), LanguageProfile{code},
                              prompt, cancellation);
  }

  // The run has started and its time limit is counting.
  std::shared_ptr<FakeSystemSpeechRecognizer::Run> started() {
    // Both conditions matter. With a run but no sleeper yet, advancing the clock could happen
    // before the time limit starts to count, and a case that expects a time-out at 120 s would not
    // see one. If the wait fails, the expectation is recorded but the function goes on, so callers
    // check the returned run before they use it.
    EXPECT_TRUE(waitUntil([&] { return recognizer->run(0) && clock->sleeperCount() == 1; }, patienceMs));
    return recognizer->run(0);
  }

  std::shared_ptr<FakeSystemSpeechRecognizer> recognizer = std::make_shared<FakeSystemSpeechRecognizer>();
  std::shared_ptr<platform::FakePreferredLanguages> preferred = std::make_shared<platform::FakePreferredLanguages>();
  std::shared_ptr<platform::FakeContinuousClock> clock = std::make_shared<platform::FakeContinuousClock>();
  // Declared last and therefore destroyed first, while the fixture still holds the fakes.
  std::unique_ptr<SystemSpeechEngine> engine;
};

TEST(SystemSpeechEngine, ResolvesTheProfilesLocaleAmongTheRecognisersLocales) {
  struct Case {
    const char* name;
    QStringList locales;
    QStringList preferred;
    QString code;
    QString expected;
  };
  // The profile's code is matched to a locale, with the user's preferences deciding between
  // regions: "de" gives de_AT when de-AT is preferred, even though de_DE stands first in the list.
  // For "auto" with an unsupported preference the order is en_US, then another English, then the
  // fixed "en-US", which need not be in the list. An explicit code without a match comes back
  // unchanged, so "sw" stays "sw" and is refused later, when something is prepared or transcribed.
  const std::vector<Case> cases{
      {"a supported language in its common region", {"de_DE", "de_AT", "en_US"}, {"en-US"}, "de", "de_DE"},
      {"the user's own variant first", {"de_DE", "de_AT", "en_US"}, {"de-AT"}, "de", "de_AT"},
      {"auto follows the preferred languages", {"fr_FR", "en_US"}, {"fr-FR"}, "auto", "fr_FR"},
      {"auto without a supported preference", {"en_GB", "en_US", "ja_JP"}, {"ko-KR"}, "auto", "en_US"},
      {"auto with only another English", {"en_GB", "ja_JP"}, {"ko-KR"}, "auto", "en_GB"},
      {"auto with no English at all", {"ja_JP"}, {"ko-KR"}, "auto", "en-US"},
      {"a language supported nowhere", {"en_US"}, {"en-US"}, "sw", "sw"},
  };
  for (const auto& c : cases) {
    SystemSpeech speech(true);
    speech.recognizer->recognizerLocales = c.locales;
    speech.preferred->setPreferredLanguages(c.preferred);
    // Clears the region the fixture set, so that the listed locales and preferred languages alone
    // explain the expected value.
    speech.preferred->setRegionCode(std::nullopt);
    EXPECT_EQ(speech.engine->locale(LanguageProfile{c.code}), c.expected) << c.name;
  }
}

TEST(SystemSpeechEngine, AnswersAvailabilityFromThePermissionAndTheLanguages) {
  struct Case {
    const char* name;
    bool analyzer;
    SpeechAuthorizationStatus status;
    QString code;
    bool expected;
  };
  using S = SpeechAuthorizationStatus;
  // Permission is judged before the language: a denied status refuses even "auto", which is
  // otherwise accepted. On the analyser a code has to be in the set of language codes exactly as
  // written, so "en" passes and "en-US" does not. The older path looks for a recogniser instead,
  // and finds one for "fr" but none for "sw".
  const std::vector<Case> cases{
      {"never asked counts as available", true, S::notDetermined, "en", true},
      {"a seed language on the analyser", true, S::authorized, "de", true},
      {"Hindi is not a seed language", true, S::authorized, "hi", false},
      {"a region code is never in the set", true, S::authorized, "en-US", false},
      {"auto always is", true, S::authorized, "auto", true},
      {"Cantonese is a code of its own", true, S::authorized, "yue", true},
      {"denied refuses every language", true, S::denied, "auto", false},
      {"restricted refuses every language", false, S::restricted, "en", false},
      {"the older recogniser's own answer", false, S::authorized, "fr", true},
      {"no older recogniser for the language", false, S::authorized, "sw", false},
  };
  for (const auto& c : cases) {
    SystemSpeech speech(c.analyzer);
    speech.recognizer->status = c.status;
    EXPECT_EQ(speech.engine->isAvailable(LanguageProfile{c.code}), c.expected) << c.name;
    // Without a profile the answer depends on the permission alone. In the Hindi row this is true
    // while the call for the profile above is false.
    EXPECT_EQ(speech.engine->isAvailable(), c.status != S::denied && c.status != S::restricted) << c.name;
  }
}

TEST(SystemSpeechEngine, TheOlderRecogniserMustRecogniseOnTheDevice) {
  SystemSpeech speech(false);
  // The locale remains listed and its recogniser still exists; only recognition on the device is
  // gone. That is enough to make the language unavailable and to fail the transcription before a
  // run is created. The error names the resolved locale, fr_FR, and not the profile's code, fr.
  speech.recognizer->recognizers["fr_FR"].supportsOnDeviceRecognition = false;
  EXPECT_FALSE(speech.engine->isAvailable(LanguageProfile{"fr"}));
  const auto outcome = waitForResult(speech.transcribe("fr"));
  ASSERT_FALSE(outcome.hasValue());
  EXPECT_EQ(outcome.error().localizedDescription(), failureText(SystemSpeechEngineError::unsupportedLocale("fr_FR")));
  EXPECT_TRUE(speech.recognizer->runs().empty());
}

TEST(SystemSpeechEngine, ARefreshReplacesTheSeedCodesUnlessItIsEmpty) {
  SystemSpeech speech(true);
  EXPECT_FALSE(speech.engine->isAvailable(LanguageProfile::hinglish()));
  // An answer without locales is no reason to forget the languages known so far, so the ten seed
  // codes stay.
  speech.recognizer->transcriberLocales = {};
  waitForResult(speech.engine->refreshSupportedLanguages().then([] { return true; }));
  EXPECT_EQ(speech.engine->supportedLanguageCodes().size(), 10);

  // Locales are cut down to their language, with either separator: en_US and en-GB both give "en",
  // held once by the set, and zh-Hans-CN gives "zh". The new set replaces the seed and is not
  // merged with it, which is why "de" is no longer available afterwards while the Hinglish profile
  // now is.
  speech.recognizer->transcriberLocales = {"hi_IN", "en_US", "en-GB", "zh-Hans-CN", ""};
  waitForResult(speech.engine->refreshSupportedLanguages().then([] { return true; }));
  EXPECT_EQ(speech.engine->supportedLanguageCodes(), (QSet<QString>{"hi", "en", "zh"}));
  EXPECT_TRUE(speech.engine->isAvailable(LanguageProfile::hinglish()));
  EXPECT_FALSE(speech.engine->isAvailable(LanguageProfile{"de"}));
}

TEST(SystemSpeechEngine, AsksForThePermissionOnlyWhenItHasNeverBeenAsked) {
  struct Case {
    const char* name;
    bool analyzer;
    bool requestsAuthorization;
    SpeechAuthorizationStatus status;
    SpeechAuthorizationStatus answer;
    int expectedPrompts;
    bool expectedReady;
  };
  using S = SpeechAuthorizationStatus;
  // A prompt needs a status of notDetermined, and then either an engine told to ask or the older
  // recogniser, which asks even when the engine was told not to. The scripted answer is set in
  // every row, so a wrong prompt shows twice: in "denied before" an answer of authorized must not
  // turn the refusal into success, and in the analyser row that does not ask, an answer of denied
  // must not spoil a ready engine.
  const std::vector<Case> cases{
      {"granted at the prompt", true, true, S::notDetermined, S::authorized, 1, true},
      {"refused at the prompt", true, true, S::notDetermined, S::denied, 1, false},
      {"denied before: no prompt", true, true, S::denied, S::authorized, 0, false},
      {"granted before", false, true, S::authorized, S::authorized, 0, true},
      {"an analyser engine that does not ask", true, false, S::notDetermined, S::denied, 0, true},
      {"the older recogniser always asks", false, false, S::notDetermined, S::authorized, 1, true},
  };
  for (const auto& c : cases) {
    SystemSpeech speech(c.analyzer, c.requestsAuthorization);
    speech.recognizer->status = c.status;
    speech.recognizer->promptAnswer = c.answer;
    const auto prepared = waitForResult(speech.engine->prepare(std::stop_token{}));
    EXPECT_EQ(prepared.hasValue(), c.expectedReady) << c.name;
    EXPECT_EQ(speech.recognizer->promptCount(), c.expectedPrompts) << c.name;
    if (!prepared) {
      EXPECT_EQ(prepared.error().localizedDescription(),
                QStringLiteral("Speech recognition permission is required. Enable it in "
                               "Settings › Privacy › Speech Recognition."))
          << c.name;
    }
  }
}

TEST(SystemSpeechEngine, PreparingForAProfileChecksItsLocaleAndInstallsMissingAssets) {
  struct Case {
    const char* name;
    QString code;
    // Three answers are possible: true when assets are missing, false when they are in place, and
    // an error when the question itself fails.
    Expected<bool, platform::SystemSpeechError> missing;
    int expectedInstalls;
    std::optional<QString> expectedError;
  };
  const platform::SystemSpeechError offline{QStringLiteral("The asset server cannot be reached.")};
  // An install follows only an answer of true. When the question fails, nothing is installed and
  // the service's own text reaches the caller. For "sw" the locale is refused, so the assets do
  // not matter.
  const std::vector<Case> cases{
      {"assets in place", "de", false, 0, std::nullopt},
      {"assets missing", "fr", true, 1, std::nullopt},
      {"a language supported nowhere", "sw", false, 0, failureText(SystemSpeechEngineError::unsupportedLocale("sw"))},
      {"the asset request fails", "en", unexpected(offline), 0, offline.description},
  };
  for (const auto& c : cases) {
    SystemSpeech speech(true);
    speech.recognizer->assetsMissingAnswer = c.missing;
    const auto prepared = waitForResult(speech.engine->prepare(LanguageProfile{c.code}, std::stop_token{}));
    EXPECT_EQ(speech.recognizer->assetInstallCount(), c.expectedInstalls) << c.name;
    ASSERT_EQ(prepared.hasValue(), !c.expectedError) << c.name;
    if (c.expectedError) {
      EXPECT_EQ(prepared.error().localizedDescription(), *c.expectedError) << c.name;
    }
  }
}

TEST(SystemSpeechEngine, TheAnalyserCombinesItsResultsIntoOneTranscript) {
  struct Case {
    const char* name;
    // Each pair is a text and whether it is final.
    std::vector<std::pair<QString, bool>> results;
    std::optional<QString> expectedText;  // none: no transcript
  };
  // A pending piece is replaced by the next result and dropped once a final with text arrives, so
  // "Hello" leaves no trace before "Hello there.". A final of white space does not count as text:
  // "one" survives the "  " that follows it. What is still pending at the end is appended, as in
  // "Goodbye. see y".
  const std::vector<Case> cases{
      {"partial then final", {{"Hello", false}, {"Hello there.", true}, {"How are you?", true}}, "Hello there. How are you?"},
      {"a pending piece at the end", {{"Goodbye.", true}, {"see y", false}}, "Goodbye. see y"},
      {"a final that is empty", {{"one", false}, {"  ", true}}, "one"},
      {"nothing but white space", {{" ", true}, {"\n", true}}, std::nullopt},
      {"no results at all", {}, std::nullopt},
  };
  for (const auto& c : cases) {
    SystemSpeech speech(true);
    auto future = speech.transcribe("en");
    const auto run = speech.started();
    ASSERT_TRUE(run) << c.name;
    for (const auto& [text, isFinal] : c.results) run->analysisResult(text, isFinal);
    // The analyser path gives its outcome when the analysis ends and not at the first final
    // result. Otherwise the first row would stop at "Hello there." and lose the second sentence.
    run->finishAnalysis(Done{});
    const auto outcome = waitForResult(future);
    ASSERT_EQ(outcome.hasValue(), c.expectedText.has_value()) << c.name;
    if (c.expectedText) {
      EXPECT_EQ(outcome->rawTranscript, *c.expectedText) << c.name;
      EXPECT_EQ(outcome->finalTranscript, *c.expectedText) << c.name;
      EXPECT_EQ(outcome->modelID, QStringLiteral("apple-speech")) << c.name;
      // This engine reports no timings, so consumers of its results must cope with empty segments
      // and words.
      EXPECT_TRUE(outcome->segments.empty() && outcome->words.empty()) << c.name;
    } else {
      EXPECT_EQ(outcome.error().localizedDescription(),
                QStringLiteral("The system speech recogniser did not return a transcript."))
          << c.name;
    }
    // "en" resolves through the preferred en-US to en_US, although en_GB comes first in the
    // fixture's list.
    EXPECT_EQ(run->analysisRequest.localeIdentifier, QStringLiteral("en_US")) << c.name;
  }
}

TEST(SystemSpeechEngine, TheAnalyserRefusesALanguageItLacksInsteadOfTranscribingEnglish) {
  SystemSpeech speech(true);
  // The locale still resolves, because fr_FR remains in the recogniser's list; only the analyser
  // has no equivalent for it. The single recorded query shows that no second locale is tried in
  // its place.
  speech.recognizer->transcriberEquivalents.remove("fr_FR");
  const auto outcome = waitForResult(speech.transcribe("fr"));
  ASSERT_FALSE(outcome.hasValue());
  EXPECT_EQ(outcome.error().localizedDescription(), failureText(SystemSpeechEngineError::unsupportedLocale("fr_FR")));
  EXPECT_EQ(speech.recognizer->equivalentQueries(), QStringList{"fr_FR"});
  EXPECT_TRUE(speech.recognizer->runs().empty());
}

TEST(SystemSpeechEngine, TheAnalyserGetsOnlyThePreferredVocabularyAsContext) {
  // Only the list between the vocabulary label and its full stop is used, split at the commas, so
  // "Kafka, gRPC" gives two strings and the weekly sync is left out. A prompt with no such list
  // gives the same empty context as no prompt.
  const std::vector<std::pair<std::optional<QString>, QStringList>> cases{
      {QStringLiteral("Preferred vocabulary: Kafka, gRPC. Context: weekly sync"), {"Kafka", "gRPC"}},
      {QStringLiteral("Context: weekly sync"), {}},
      {std::nullopt, {}},
  };
  for (const auto& [prompt, expected] : cases) {
    SystemSpeech speech(true);
    auto future = speech.transcribe("en", prompt);
    const auto run = speech.started();
    ASSERT_TRUE(run);
    EXPECT_EQ(run->analysisRequest.contextualStrings, expected) << prompt.value_or("none").toStdString();
    // Nothing was fed, so the outcome is a failure and is ignored. The run still has to be ended,
    // or the wait below would have nothing to wait for.
    run->finishAnalysis(Done{});
    (void)waitForResult(future);
  }
}

TEST(SystemSpeechEngine, TheOlderRecogniserEndsWithItsFirstFinalResult) {
  struct Case {
    const char* name;
    std::vector<platform::SpeechRecognitionEvent> events;
    std::optional<QString> expectedText;
    QString expectedError;
    bool expectedCancelled;
  };
  // An event holds an optional error, a text and whether the text is final.
  const platform::SpeechRecognitionEvent failed{platform::SystemSpeechError{QStringLiteral("Recognition failed.")}, {}, false};
  // Here the first event that is final or carries an error decides, and later events change
  // nothing: "Done." stands although a failure follows it. Partial texts are not kept as a
  // fallback either, so "Hel" followed by an error gives the error and no transcript. Only that
  // error cancels the run; a run that reached its final result has ended by itself.
  const std::vector<Case> cases{
      {"partials are ignored", {{std::nullopt, "Hel", false}, {std::nullopt, "Hello world", true}}, "Hello world", {}, false},
      {"an error after the final is ignored", {{std::nullopt, "Done.", true}, failed}, "Done.", {}, false},
      {"an error cancels the recognition", {{std::nullopt, "Hel", false}, failed}, std::nullopt, "Recognition failed.", true},
      {"an empty final is no transcript", {{std::nullopt, "", true}}, std::nullopt,
       "The system speech recogniser did not return a transcript.", false},
  };
  for (const auto& c : cases) {
    SystemSpeech speech(false);
    auto future = speech.transcribe("en");
    const auto run = speech.started();
    ASSERT_TRUE(run) << c.name;
    for (const auto& event : c.events) run->deliver(event);
    const auto outcome = waitForResult(future);
    ASSERT_EQ(outcome.hasValue(), c.expectedText.has_value()) << c.name;
    if (c.expectedText) {
      EXPECT_EQ(outcome->finalTranscript, *c.expectedText) << c.name;
    } else {
      EXPECT_EQ(outcome.error().localizedDescription(), c.expectedError) << c.name;
    }
    EXPECT_EQ(run->isCancelled(), c.expectedCancelled) << c.name;
    // The time limit must not outlive the outcome. It may leave the clock a little after the
    // future finishes, hence the polling.
    EXPECT_TRUE(waitUntil([&] { return speech.clock->sleeperCount() == 0; }, patienceMs)) << c.name;
  }
}

TEST(SystemSpeechEngine, TheOlderRecogniserGetsEveryWordOfThePrompt) {
  // Unlike the analyser, this path takes the whole prompt, labels included, word by word with the
  // punctuation trimmed. A prompt made of punctuation alone yields an empty list, while no prompt
  // yields no list at all; the optional keeps the two apart.
  const std::vector<std::pair<std::optional<QString>, std::optional<QStringList>>> cases{
      {QStringLiteral("Preferred vocabulary: Kafka, gRPC. Context: weekly sync"),
       QStringList{"Preferred", "vocabulary", "Kafka", "gRPC", "Context", "weekly", "sync"}},
      {QStringLiteral(" .,; "), QStringList{}},
      {QStringLiteral(""), std::nullopt},
      {std::nullopt, std::nullopt},
  };
  for (const auto& [prompt, expected] : cases) {
    SystemSpeech speech(false);
    auto future = speech.transcribe("en", prompt);
    const auto run = speech.started();
    ASSERT_TRUE(run);
    EXPECT_EQ(run->recognitionRequest.contextualStrings, expected) << prompt.value_or("none").toStdString();
    run->deliverResult(QStringLiteral("ok"), true);
    (void)waitForResult(future);
  }
}

// The time limit against a result and against the caller, on both paths.
TEST(SystemSpeechEngine, ARaceOfResultTimeLimitAndCancellationHasOneWinner) {
  struct Case {
    const char* name;
    bool analyzer;
    double secondsBeforeResult;  // the clock moves this far first
    bool cancelFirst;
    std::optional<QString> expectedText;
    QString expectedError;
  };
  const QString timedOut = QStringLiteral("The system speech recogniser timed out before returning a transcript.");
  // The limit is 120 s and reaching it is already too late: a result at 119 s wins, one at 120 s
  // loses. In the cancelled rows the clock stands at 60 s, so the limit cannot be what ended them.
  const std::vector<Case> cases{
      {"analyser: a result at 119 s wins", true, 119, false, "in time", {}},
      {"analyser: none by 120 s", true, 120, false, std::nullopt, timedOut},
      {"analyser: cancel beats both", true, 60, true, std::nullopt, EngineFailure::cancelled().localizedDescription()},
      {"recogniser: a result at 119 s wins", false, 119, false, "in time", {}},
      {"recogniser: none by 120 s", false, 120, false, std::nullopt, timedOut},
      {"recogniser: cancel beats both", false, 60, true, std::nullopt, EngineFailure::cancelled().localizedDescription()},
  };
  for (const auto& c : cases) {
    SystemSpeech speech(c.analyzer);
    std::stop_source caller;
    auto future = speech.transcribe("en", std::nullopt, caller.get_token());
    const auto run = speech.started();
    ASSERT_TRUE(run) << c.name;
    speech.clock->advance(c.secondsBeforeResult);
    if (c.cancelFirst) caller.request_stop();
    // A late result (after the limit or the cancellation) changes nothing.
    if (!c.expectedText) {
      // The outcome may come from another thread. Without this wait the result fed below could
      // overtake the limit or the cancellation and win, and the case would pass or fail by chance.
      ASSERT_TRUE(waitUntil([&] { return future.isFinished(); }, patienceMs)) << c.name;
    }
    if (c.analyzer) {
      run->analysisResult(QStringLiteral("in time"), true);
      run->finishAnalysis(Done{});
    } else {
      run->deliverResult(QStringLiteral("in time"), true);
    }
    // Takes the clock past the limit after a result at 119 s, to 129 s. The transcript must stand,
    // and its duration must remain 119 s, the time when the result came.
    speech.clock->advance(10);
    const auto outcome = waitForResult(future);
    ASSERT_EQ(outcome.hasValue(), c.expectedText.has_value()) << c.name;
    if (c.expectedText) {
      EXPECT_EQ(outcome->finalTranscript, *c.expectedText) << c.name;
      EXPECT_DOUBLE_EQ(outcome->processingDurationSeconds, c.secondsBeforeResult) << c.name;
      EXPECT_FALSE(run->isCancelled()) << c.name;
    } else {
      EXPECT_EQ(outcome.error().localizedDescription(), c.expectedError) << c.name;
      // Both losing rows cancel the run, but only the caller's own cancellation may be reported as
      // one. A time-out remains an ordinary failure.
      EXPECT_EQ(outcome.error().isCancellation(), c.cancelFirst) << c.name;
      EXPECT_TRUE(run->isCancelled()) << c.name;
    }
  }
}

TEST(SystemSpeechEngine, AnEngineThatGoesAwayEndsItsOpenTranscriptionsAsCancelled) {
  for (const bool analyzer : {true, false}) {
    SystemSpeech speech(analyzer);
    auto future = speech.transcribe("en");
    const auto run = speech.started();
    ASSERT_TRUE(run);
    // The future is checked right after the reset with no wait, so the destructor has to finish
    // open transcriptions before it returns. Leaving that to later work would fail here and leave
    // callers with a future that nobody completes.
    speech.engine.reset();
    ASSERT_TRUE(future.isFinished()) << analyzer;
    ASSERT_FALSE(future.result().hasValue());
    EXPECT_TRUE(future.result().error().isCancellation());
    EXPECT_TRUE(run->isCancelled());
  }
}

// The time a user spends at the permission prompt is not the transcription's; a release between
// transcriptions needs no new preparation.
TEST(SystemSpeechEngine, TheProcessingTimeStartsAfterThePromptAndSurvivesARelease) {
  for (const bool analyzer : {true, false}) {
    SystemSpeech speech(analyzer);
    speech.recognizer->status = SpeechAuthorizationStatus::notDetermined;
    // 30 s pass at the prompt and 5 s after the run has started, so a duration counted from the
    // call would be 35 s instead of the expected 5 s. The lambda holds the clock itself and not
    // the fixture.
    speech.recognizer->whilePrompting = [clock = speech.clock] { clock->advance(30); };
    // The release comes first and prepare is not called, so the transcription has to ask for the
    // permission itself, exactly once.
    waitForFinished(speech.engine->release());
    auto future = speech.transcribe("en");
    const auto run = speech.started();
    ASSERT_TRUE(run);
    speech.clock->advance(5);
    if (analyzer) {
      run->analysisResult(QStringLiteral("Hello."), true);
      run->finishAnalysis(Done{});
    } else {
      run->deliverResult(QStringLiteral("Hello."), true);
    }
    const auto outcome = waitForResult(future);
    ASSERT_TRUE(outcome.hasValue()) << analyzer;
    EXPECT_EQ(speech.recognizer->promptCount(), 1) << analyzer;
    EXPECT_DOUBLE_EQ(outcome->processingDurationSeconds, 5.0) << analyzer;
    EXPECT_EQ(outcome->correctionCount, 0);
    EXPECT_FALSE(outcome->isPartial);
  }
}

TEST(SystemSpeechEngine, ACallerCancelledBeforeTheStartGetsNoRun) {
  SystemSpeech speech(false);
  std::stop_source caller;
  // The stop is requested before the call, so started() is not used: there is no run to wait for.
  // The engine has to look at the token before it goes to the recogniser.
  caller.request_stop();
  const auto outcome = waitForResult(speech.transcribe("en", std::nullopt, caller.get_token()));
  ASSERT_FALSE(outcome.hasValue());
  EXPECT_TRUE(outcome.error().isCancellation());
  EXPECT_TRUE(speech.recognizer->runs().empty());
}

TEST(SystemSpeechEngine, AFileTheAnalyserCannotOpenFailsWithTheServicesError) {
  SystemSpeech speech(true);
  // Set before the call, so the analysis fails at opening without being fed. The service's text
  // must arrive unchanged, not replaced by one of the engine's own failures.
  speech.recognizer->openFailure = platform::SystemSpeechError{QStringLiteral("The file cannot be read.")};
  const auto outcome = waitForResult(speech.transcribe("en"));
  ASSERT_FALSE(outcome.hasValue());
  EXPECT_EQ(outcome.error().localizedDescription(), QStringLiteral("The file cannot be read."));
}

// The engine's own failures name the recogniser for what it is on a desktop that has one, never
// another platform's product.
TEST(SystemSpeechEngine, ItsFailuresNameTheSystemRecogniser) {
  // The literals are the texts a user reads, and a changed wording has to be changed here too.
  // Each error is checked directly and again through failure(), because the conversion must not
  // lose or alter the text.
  const std::pair<SystemSpeechEngineError, const char*> cases[] = {
      {SystemSpeechEngineError::unsupportedLocale(QStringLiteral("fr_FR")),
       "The system speech recogniser cannot transcribe fr_FR on this computer."},
      {SystemSpeechEngineError::notAuthorized(QStringLiteral("Settings")),
       "Speech recognition permission is required. Enable it in Settings."},
      {SystemSpeechEngineError::noResult(), "The system speech recogniser did not return a transcript."},
      {SystemSpeechEngineError::timedOut(), "The system speech recogniser timed out before returning a transcript."},
  };
  for (const auto& [error, text] : cases) {
    EXPECT_EQ(error.localizedDescription(), QString::fromUtf8(text));
    EXPECT_EQ(error.failure().localizedDescription(), QString::fromUtf8(text));
  }
}

TEST(SystemSpeechEngine, OnThisDesktopItIsListedButNeverRunsAndNeverAsks) {
  auto clock = std::make_shared<platform::FakeContinuousClock>();
  auto recognizer = std::make_shared<platform::UnavailableSystemSpeechRecognizer>();
  SystemSpeechEngine engine(true, {recognizer, std::make_shared<platform::FakePreferredLanguages>(), clock});
  // The recogniser must have a reason to give. The engine has to hand on this same text, both when
  // asked for it and as the error of every call below that fails.
  const QString reason = *recognizer->unavailableReason();
  EXPECT_FALSE(engine.isAvailable());
  EXPECT_FALSE(engine.isAvailable(LanguageProfile{"auto"}));
  EXPECT_TRUE(engine.supportedLanguageCodes().isEmpty());
  EXPECT_EQ(engine.unavailableReason(), reason);
  // The descriptor is still there, with the same id that transcripts carry as their model, so the
  // engine can be listed with its reason.
  EXPECT_EQ(engine.descriptor().id, QStringLiteral("apple-speech"));

  // The clock is not advanced in this test, so these futures have to fail at once and cannot be
  // relying on a time limit.
  const auto prepared = waitForResult(engine.prepare(std::stop_token{}));
  ASSERT_FALSE(prepared.hasValue());
  EXPECT_EQ(prepared.error().localizedDescription(), reason);
  const auto forProfile = waitForResult(engine.prepare(LanguageProfile::english(), std::stop_token{}));
  ASSERT_FALSE(forProfile.hasValue());
  EXPECT_EQ(forProfile.error().localizedDescription(), reason);
  const auto transcribed = waitForResult(engine.transcribe(QUrl::fromLocalFile("/tmp/a.wav"), LanguageProfile::english(),
                                                           std::nullopt, std::stop_token{}));
  ASSERT_FALSE(transcribed.hasValue());
  EXPECT_EQ(transcribed.error().localizedDescription(), reason);
}

}  // namespace pellumar::SystemSpeechEngineTests
