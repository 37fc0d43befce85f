#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <atomic>
#include <optional>
#include <stop_token>
#include <thread>

#include "pellumar/platform/files/PrivilegedRunner.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fixtures/StandInPkexec.h"

namespace pellumar::platform {
namespace {

using Kind = PrivilegedRunner::Outcome::Kind;
using testing::StandInPkexec;
constexpr int waitMs = 10'000;

const QStringList linkStep{QStringLiteral("/bin/ln"), QStringLiteral("-sfn"), QStringLiteral("--"),
                           QStringLiteral("/opt/pellumar/bin/pellumar"), QStringLiteral("/usr/local/bin/pellumar")};

// What pkexec's answer means for the step: its program's list reaches it word for word, and its
// status tells a run, a dismissed dialog and a refusal with its message apart.
TEST(PkexecRunner, ItsStatusTellsWhatBecameOfTheStep) {
  struct Case {
    const char* name;
    StandInPkexec::Answer answer;
    PrivilegedRunner::Outcome expected;
  };
  const Case cases[] = {
      {"authorised", StandInPkexec::Answer::runs, {Kind::succeeded, {}}},
      {"dismissed", StandInPkexec::Answer::dismissed, {Kind::cancelled, {}}},
      {"not authorised", StandInPkexec::Answer::notAuthorised,
       {Kind::failed, QStringLiteral("Error executing command as another user: Not authorized")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StandInPkexec pkexec(c.answer);
    EXPECT_EQ(createPkexecRunner()->run(linkStep, {}), c.expected);
    EXPECT_EQ(pkexec.arguments(), linkStep.join(u'\n').toUtf8() + '\n');
  }
}

TEST(PkexecRunner, NoPkexecOnThePathIsNotStarted) {
  QTemporaryDir empty;
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", QFile::encodeName(empty.path()));
  const auto outcome = createPkexecRunner()->run(linkStep, {});
  qputenv("PATH", path);
  EXPECT_EQ(outcome.kind, Kind::notStarted);
  EXPECT_FALSE(outcome.errorOutput.isEmpty());
}

// A stop while the password dialog is up (the application quitting) ends pkexec, whether it hears
// the polite signal or only the one it cannot refuse; the run answers cancelled, pkexec is gone,
// and nothing it would have done after its answer was done.
TEST(PkexecRunner, AStopWhileTheDialogIsUpEndsPkexec) {
  for (const auto answer : {StandInPkexec::Answer::waits, StandInPkexec::Answer::waitsDeaf}) {
    SCOPED_TRACE(answer == StandInPkexec::Answer::waits ? "hears SIGTERM" : "hears only SIGKILL");
    StandInPkexec pkexec(answer);
    auto runner = createPkexecRunner();
    std::stop_source quitting;
    std::atomic<bool> returned = false;
    std::optional<PrivilegedRunner::Outcome> outcome;
    std::thread step([&] {
      outcome = runner->run(linkStep, quitting.get_token());
      returned = true;
    });
    const bool asked = pellumar::testing::waitUntil([&] { return pkexec.processId().has_value(); }, waitMs);
    quitting.request_stop();
    // Well within the stand-in's own time: a run that waited for it would return only after it.
    const bool ended = pellumar::testing::waitUntil([&] { return returned.load(); },
                                                    StandInPkexec::giveUpSeconds * 1000);
    step.join();
    ASSERT_TRUE(asked) << "pkexec never came up";
    EXPECT_TRUE(ended);
    EXPECT_FALSE(pkexec.ranOut()) << "the run waited for the dialog's answer";
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->kind, Kind::cancelled);
    EXPECT_TRUE(StandInPkexec::gone(*pkexec.processId()));
  }
}

// Stopped before it began, the step never asks.
TEST(PkexecRunner, AStopBeforeTheStepAsksNothing) {
  StandInPkexec pkexec(StandInPkexec::Answer::runs);
  std::stop_source quitting;
  quitting.request_stop();
  EXPECT_EQ(createPkexecRunner()->run(linkStep, quitting.get_token()).kind, Kind::cancelled);
  EXPECT_TRUE(pkexec.arguments().isEmpty());
}

}  // namespace
}  // namespace pellumar::platform
