/*
 * Drives AppState through its phases and flags and checks what follows from them: the busy state,
 * the marker that other processes can see, the summary of a finished dictation and the preferences
 * read from the stores. The marker test starts this program again as a child, because the question
 * is what another process sees. The other tests pass no DictationActivity and stay within one
 * process. AppState takes two stores, first the standard one and then the identity one, and the
 * last tests fill them differently to show which of the two counts. AudioLevelModel is tested
 * alone, without an AppState.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <limits>

#include "flow/state/AppState.h"
#include "pellumar/core/overlay/VornBarPreferences.h"
#include "pellumar/core/language/LanguagePreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/platform/files/FlockActivityMarkers.h"
#include "pellumar/testing/fixtures/ChildProcess.h"

namespace pellumar::app {
namespace {

using Phase = AppState::Phase;

// A second process's view: prints "held" when some process holds a dictation marker in the folder.
PELLUMAR_TEST_CHILD(probeDictationMarker, [](const QStringList& arguments) {
  DictationActivity activity(arguments.value(0), std::make_shared<platform::FlockActivityMarkers>());
  // The word is written without a line feed, because the parent compares the child's whole output
  // with "held".
  QTextStream(stdout) << (activity.isActive() ? "held" : "free");
  return 0;
});

// Starts a new child for each question, so the answer shows the folder as it is at that moment.
// Output other than "held" counts as not held, which is why a child that does not finish within 30
// seconds is reported on its own.
bool seenHeldFromAnotherProcess(const QString& folder) {
  QProcess child;
  pellumar::testing::startChild(child, QStringLiteral("probeDictationMarker"), {folder});
  EXPECT_TRUE(child.waitForFinished(30000));
  return child.readAllStandardOutput() == "held";
}

TEST(AppStateTest, TheMarkerExistsExactlyWhileADictationIsBusyOrListening) {
  QTemporaryDir dir;
  const QString folder = dir.path() + QStringLiteral("/Runtime");
  InMemorySettingsStore defaults;
  AppState state(defaults, defaults,
                 std::make_unique<DictationActivity>(folder, std::make_shared<platform::FlockActivityMarkers>()), nullptr);

  struct Step {
    const char* name;
    std::function<void()> apply;
    bool held;
  };
  // The steps build on each other and their order matters, since each starts from the state the
  // one before it left. "starting while idle" holds the marker through the flag alone, and "start
  // abandoned" releases it again with the phase still idle. "transcribing" clears the stopping
  // flag before it sets the phase, so from there on the phase alone has to hold the marker.
  const Step steps[] = {
      {"idle", [] {}, false},
      {"starting while idle", [&] { state.setStartingRecording(true); }, true},
      {"start abandoned", [&] { state.setStartingRecording(false); }, false},
      {"listening", [&] { state.setPhase(Phase::listening()); }, true},
      {"stopping", [&] { state.setStoppingRecording(true); }, true},
      {"transcribing", [&] { state.setStoppingRecording(false), state.setPhase(Phase::transcribing()); }, true},
      {"reviewing", [&] { state.setPhase(Phase::reviewing()); }, true},
      {"inserting", [&] { state.setPhase(Phase::inserting()); }, true},
      {"success", [&] { state.setPhase(Phase::success()); }, false},
      {"error", [&] { state.setPhase(Phase::error(QStringLiteral("Lost"))); }, false},
      {"idle again", [&] { state.setPhase(Phase::idle()); }, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.apply();
    EXPECT_EQ(seenHeldFromAnotherProcess(folder), step.held);
  }
}

TEST(AppStateTest, BusyCoversStartingStoppingAndTheWorkingPhasesButNotListening) {
  InMemorySettingsStore defaults;
  AppState state(defaults, defaults, nullptr, nullptr);
  const std::pair<Phase, bool> phases[] = {
      {Phase::idle(), false},        {Phase::listening(), false}, {Phase::transcribing(), true},
      {Phase::reviewing(), true},    {Phase::inserting(), true},  {Phase::success(), false},
      {Phase::error(QStringLiteral("x")), false},
  };
  for (const auto& [phase, busy] : phases) {
    state.setPhase(phase);
    EXPECT_EQ(state.isBusy(), busy) << AppState::label(phase).toStdString();
  }
  // Back in the idle phase, which is not busy by itself, only the starting flag can make the state
  // busy.
  state.setPhase(Phase::idle());
  state.setStartingRecording(true);
  EXPECT_TRUE(state.isBusy());
}

TEST(AppStateTest, ASuccessfulDictationIsSummedUpInWordsPerMinute) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    QString transcript;
    double seconds;
    std::optional<InsertionSummary> summary;
  };
  // Ten words three times over make thirty; trimmed() takes off the space left at the end.
  const QString thirty = QStringLiteral("one two three four five six seven eight nine ten ").repeated(3).trimmed();
  // The speed is words × 60 / seconds, rounded, and at least 1: 30 × 60 / 0.5 = 3600, and 2 × 60 /
  // 1.6 = 75. For "hello" in 200 seconds it is 0.3, which is raised to 1. There is no summary when
  // the text holds no words, as with " ... ", or when the time is zero, negative, infinite or NaN.
  const Case cases[] = {
      {thirty, 0.5, InsertionSummary{30, 3600}},
      {QStringLiteral("hello"), 200, InsertionSummary{1, 1}},  // rounds to 0, reported as 1
      {QStringLiteral("Hello, world!"), 1.6, InsertionSummary{2, 75}},
      {QStringLiteral("three words here"), 8, InsertionSummary{3, 23}},  // 22.5 rounds away from zero
      {QStringLiteral("\u6211\u559c\u6b22\u5403\u82f9\u679c"), 6, InsertionSummary{4, 40}},  // no spaces, four words
      {QString(), 3, std::nullopt},
      {QStringLiteral(" ... "), 3, std::nullopt},
      {QStringLiteral("hello"), 0, std::nullopt},
      {QStringLiteral("hello"), -2, std::nullopt},
      {QStringLiteral("hello"), inf, std::nullopt},
      {QStringLiteral("hello"), nan, std::nullopt},
  };
  InMemorySettingsStore defaults;
  // One state takes all the rows, so a dictation without a summary has to clear the one left by
  // the row before it. The transcript and the warning are kept even then.
  AppState state(defaults, defaults, nullptr, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.transcript.toStdString() + " in " + std::to_string(c.seconds));
    state.recordSuccessfulDictation(c.transcript, c.seconds, 0, QStringLiteral("kept"));
    EXPECT_EQ(state.lastInsertionSummary(), c.summary);
    EXPECT_EQ(state.lastTranscript(), c.transcript);
    EXPECT_EQ(state.lastDecodeWarning(), QStringLiteral("kept"));
  }
}

TEST(AppStateTest, TwelveRunawayWordsMeanTheDecoderLooped) {
  InMemorySettingsStore defaults;
  AppState state(defaults, defaults, nullptr, nullptr);
  state.recordSuccessfulDictation(QStringLiteral("text"), 1, 11, std::nullopt);
  EXPECT_EQ(state.lastDecodeWarning(), std::nullopt);
  // Eleven runaway words set no warning of their own. From twelve on, the loop warning takes the
  // place of the one passed in.
  state.recordSuccessfulDictation(QStringLiteral("text"), 1, 12, QStringLiteral("another warning"));
  EXPECT_EQ(state.lastDecodeWarning(), QStringLiteral("the decoder looped \u2014 check the inserted text"));
}

TEST(AppStateTest, LevelsAreClampedAndANaNLevelIsSilence) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  AudioLevelModel model;
  // The highest report comes first, so the later, lower ones test that the peak stays at 1.0. NaN
  // is equal to nothing, itself included, so the last row passes only if the model really turns it
  // into 0.
  const std::pair<double, double> reports[] = {{1.7, 1.0}, {-0.2, 0.0}, {0.3, 0.3}, {nan, 0.0}};
  for (const auto& [reported, shown] : reports) {
    model.report(reported, {});
    EXPECT_EQ(model.level(), shown) << reported;
  }
  EXPECT_EQ(model.sessionPeak(), 1.0) << "the peak never decreases";

  // A new model is needed here, because the peak of the first is already at 1.0 and would hide
  // what a NaN report does to it.
  AudioLevelModel silent;
  silent.report(nan, {});
  silent.report(0.01, {});
  EXPECT_EQ(silent.sessionPeak(), 0.01) << "a NaN report does not make silence look like speech";

  // Each band is clamped on its own and the list keeps the length it was given, four here. reset()
  // goes back to seventeen zeros, not to four.
  model.updateBands({-0.2, 0.5, 1.7, nan});
  EXPECT_EQ(model.bands(), (std::vector<double>{0, 0.5, 1, 0}));
  model.reset();
  EXPECT_EQ(model.bands(), std::vector<double>(17, 0.0));
  EXPECT_EQ(model.sessionPeak(), 0.0);
}

TEST(AppStateTest, TheStatusMessageIsShownUntilToggledOff) {
  InMemorySettingsStore defaults;
  {
    AppState state(defaults, defaults, nullptr, nullptr);
    EXPECT_TRUE(state.showsStatusMessage());
    // The new value is written to the store passed in, so the state made below, after this one is
    // gone, can read it.
    state.toggleStatusMessage(defaults);
  }
  AppState reread(defaults, defaults, nullptr, nullptr);
  EXPECT_FALSE(reread.showsStatusMessage());
}

TEST(AppStateTest, TheBarIsShownAtAllTimesAsTheIdentityStoreSays) {
  InMemorySettingsStore standard;
  InMemorySettingsStore identity;
  // The flag in the other store must not count.
  VornBarPreferences::setShowsAtAllTimes(true, standard);
  // Each expectation builds a new state, because the flag changes between the two. The standard
  // store keeps its true throughout, and still the first answer is false.
  EXPECT_FALSE(AppState(standard, identity, nullptr, nullptr).showsPellumarAtAllTimes());
  VornBarPreferences::setShowsAtAllTimes(true, identity);
  EXPECT_TRUE(AppState(standard, identity, nullptr, nullptr).showsPellumarAtAllTimes());
}

// The language and the status-message flag are identity keys: under a test identity the same
// keys in the standard store are someone else's.
TEST(AppStateTest, TheLanguageAndTheStatusMessageComeFromTheIdentityStore) {
  InMemorySettingsStore standard;
  InMemorySettingsStore identity;
  // French and a hidden message both differ from what an empty store gives, so a value read from
  // the wrong store would show.
  const LanguageProfile french{QStringLiteral("fr"), TranscriptionOutputMode::spokenLanguage};
  LanguagePreferences::save(french, standard);
  standard.setBool(AppState::showsStatusMessageKey, false);
  {
    AppState state(standard, identity, nullptr, nullptr);
    EXPECT_EQ(state.languageProfile(), LanguageProfile::english());
    EXPECT_TRUE(state.showsStatusMessage());
  }
  LanguagePreferences::save(french, identity);
  identity.setBool(AppState::showsStatusMessageKey, false);
  AppState state(standard, identity, nullptr, nullptr);
  EXPECT_EQ(state.languageProfile(), french);
  EXPECT_FALSE(state.showsStatusMessage());
}

}  // namespace
}  // namespace pellumar::app
