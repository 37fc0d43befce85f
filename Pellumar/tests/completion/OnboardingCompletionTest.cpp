/*
 * Covers two completions away from the usual path: the test dictation of the first-run flow, and a
 * history store that cannot be opened. The first goes through the rig with an onboarding session
 * set, and LoggedWarnings listens for a history write that failed on the way. The second builds a
 * flow around a history access whose opener reports an error, and expects the text to be inserted
 * all the same, with the failure attached to the request.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "completion/support/CompletionRig.h"
#include "pellumar/testing/InertHooks.h"
#include "pellumar/testing/WaitFor.h"

namespace pellumar::app {
namespace {

using testing::CompletionRig;
using Phase = AppState::Phase;
using storage::DictationStatus;

// Collects the warnings logged while it lives.
class LoggedWarnings {
 public:
  // The handler applies to the whole process. While it is installed, messages are not passed on to
  // the previous handler, and those that are not warnings are dropped.
  LoggedWarnings() { previous_ = qInstallMessageHandler(&LoggedWarnings::handle); }
  // The list outlives the object, so it is emptied here; otherwise the next case would find this
  // one's lines.
  ~LoggedWarnings() {
    qInstallMessageHandler(previous_);
    lines().clear();
  }
  // Qt takes a plain function pointer with no context argument, so the handler cannot reach an
  // instance and the lines live in a static.
  static QStringList& lines() {
    static QStringList logged;
    return logged;
  }

 private:
  static void handle(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtWarningMsg) lines().push_back(message);
  }
  QtMessageHandler previous_ = nullptr;
};

// accepted and current are the answers the rig gives for the onboarding session. The rows show
// what current changes for a refusal: the error is shown while it is true, and the phase goes
// plainly to idle when it is false.
struct OnboardingCase {
  const char* name;
  bool accepted;
  bool current;
  Phase phase;
  DictationStatus recordStatus;
};

void PrintTo(const OnboardingCase& c, std::ostream* os) { *os << c.name; }

class OnboardingCompletionTest : public ::testing::TestWithParam<OnboardingCase> {};

// The test of the first-run flow is never inserted and never becomes the last dictation; its
// record ends in a state the store accepts, without a failed write: inserted when the flow took
// the test, ready as stored when it did not.
TEST_P(OnboardingCompletionTest, EndsTheTestWithoutInsertingAndWithoutAFailedHistoryWrite) {
  const OnboardingCase& c = GetParam();
  CompletionRig rig;
  const QUuid session = QUuid::createUuid();
  rig.onboardingSession = session;
  rig.onboardingAccepts = c.accepted;
  rig.onboardingCurrent = c.current;
  const QUuid id = rig.beginRecord();
  // Created after the record has begun, so just the warnings from the completion are collected.
  LoggedWarnings warnings;
  rig.complete(CompletionRig::transcription(QStringLiteral("Testing one two three."), QStringLiteral("Testing one two three.")),
               id);
  EXPECT_EQ(rig.state().phase(), c.phase);
  EXPECT_TRUE(rig.insertion.requests.empty());
  EXPECT_FALSE(rig.state().lastDictation());
  EXPECT_FALSE(rig.onboardingSession) << "the session of this recording is cleared";
  const auto record = rig.record(id);
  // Asserted because the status is read through the record on the next line.
  ASSERT_TRUE(record);
  EXPECT_EQ(record->status, c.recordStatus);
  EXPECT_TRUE(warnings.lines().filter(QStringLiteral("history write failed")).isEmpty())
      << warnings.lines().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, OnboardingCompletionTest,
    ::testing::Values(OnboardingCase{"Accepted", true, true, Phase::success(), DictationStatus::inserted},
                      OnboardingCase{"RefusedWhileCurrent", false, true, Phase::error(QStringLiteral("Say the test sentence.")),
                                     DictationStatus::ready},
                      OnboardingCase{"RefusedAfterThePanelClosed", false, false, Phase::idle(), DictationStatus::ready}),
    [](const ::testing::TestParamInfo<OnboardingCase>& info) { return std::string(info.param.name); });

TEST(CompletionStoreTest, AStoreThatCannotOpenStillInsertsAndCarriesTheFailure) {
  CompletionRig rig;
  const QUuid id = rig.beginRecord();
  SharedHistoryAccess::Settings neverOpened;
  pellumar::testing::setInert(neverOpened.isHistoryEnabled, neverOpened.now);
  // Opening fails each time it is tried, so this access never yields a vault.
  SharedHistoryAccess failing(
      [](std::function<void(SharedHistoryAccess::Opened)> done) {
        done(unexpected(storage::VaultError(storage::DictationVaultError::database(QStringLiteral("disk I/O error")))));
      },
      std::move(neverOpened));
  // The failing access takes the place of the rig's history in this flow; the other services are
  // the rig's own.
  CompletionFlow flow(CompletionFlow::Services{rig.state(), failing, rig.insertion, *rig.bookkeeping, *rig.review,
                                               rig.controller().idleReset(), rig.base.clock, rig.base.defaults},
                      rig.hooks);
  const QString text = QStringLiteral("Ship it.");
  flow.completeNow(CompletionRig::transcription(text, text), rig.recordingFor(id), id, std::nullopt, false, {});
  // The failure comes back from the store's queue.
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return !rig.insertion.requests.empty(); }, 30'000));
  // The wait ends at the first request. Settling afterwards gives a second one the chance to
  // appear, so the size check proves there is exactly one.
  CompletionRig::settle();
  ASSERT_EQ(rig.insertion.requests.size(), 1u);
  EXPECT_EQ(rig.insertion.requests[0].text, text);
  // History is still wanted, so this stays true, and the failure travels beside it in
  // historySaveError.
  EXPECT_TRUE(rig.insertion.requests[0].shouldPersist);
  ASSERT_TRUE(rig.insertion.requests[0].historySaveError);
  EXPECT_TRUE(storage::describe(*rig.insertion.requests[0].historySaveError).contains(QStringLiteral("disk I/O error")));
  // No record could be kept, so no recording may be handed to archiving.
  EXPECT_TRUE(rig.archived.empty());
}

}  // namespace
}  // namespace pellumar::app
