/*
 * Drives GlobalShortcutsPortal against a scripted desktop portal, the two being separate clients
 * of a private session bus made anew for each round. Control runs the same way in each test: the
 * portal registers first, then check() settles the availability, then bind() asks for shortcuts,
 * and the answers come back as the signals bound and activated. A bind is granted only once
 * check() has found the interface, so the order of those two calls matters. Since answers arrive
 * later, the tests collect them in local lists and wait on conditions over those lists, the
 * availability or the portal's own records.
 */
#include <gtest/gtest.h>

#include <QList>
#include <memory>
#include <utility>
#include <vector>

#include "pellumar/platform/portal/GlobalShortcutsPortal.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fixtures/PrivateSessionBus.h"
#include "pellumar/testing/fixtures/ScriptedDesktopPortal.h"

namespace pellumar::platform {
namespace {

using testing::ScriptedDesktopPortal;
// Upper limit in milliseconds for each single wait below; a test with several waits can take a
// multiple of it before it fails.
constexpr int shortcutAnswerTimeoutMs = 10000;

struct AvailabilityCase {
  const char* name;
  bool portalOnTheBus;
  // Read only when portalOnTheBus is true; in the row without a portal it has no effect.
  bool hasGlobalShortcuts;
  GlobalShortcutsAvailability expected;
};

// Whether the desktop gives a shortcut is what its portal answers, whatever the desktop is called.
TEST(GlobalShortcutsPortal, AvailabilityIsThePortalsAnswer) {
  const AvailabilityCase cases[] = {
      {"backend implements it", true, true, GlobalShortcutsAvailability::available},
      {"portal without it", true, false, GlobalShortcutsAvailability::absent},
      {"no portal at all", false, false, GlobalShortcutsAvailability::absent},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new bus for each row keeps a portal registered in one round from answering in the next,
    // which the row without a portal depends on.
    testing::PrivateSessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << bus.failure().toStdString();
    // Stays null in the row without a portal, so that nobody on this bus answers for it.
    std::unique_ptr<ScriptedDesktopPortal> portal;
    if (c.portalOnTheBus) {
      portal = std::make_unique<ScriptedDesktopPortal>(bus.connect(QStringLiteral("portal")),
                                                       ScriptedDesktopPortal::Script{.hasGlobalShortcuts = c.hasGlobalShortcuts});
      ASSERT_TRUE(portal->registered());
    }
    GlobalShortcutsPortal shortcuts(bus.connect(QStringLiteral("application")));
    EXPECT_EQ(shortcuts.availability(), GlobalShortcutsAvailability::unknown);
    shortcuts.check();
    // Waits for any answer, not for the expected one: a wrong answer then fails at the comparison
    // below with both values shown, instead of as a bare timeout.
    ASSERT_TRUE(pellumar::testing::waitUntil(
        [&] { return shortcuts.availability() != GlobalShortcutsAvailability::unknown; }, shortcutAnswerTimeoutMs));
    EXPECT_EQ(shortcuts.availability(), c.expected);
  }
}

// With the session named by a text, as documented, or by an object path, as some portals send it.
class GlobalShortcutsBinding : public ::testing::TestWithParam<bool> {};

// Runs the whole path once for each form of the session handle: a bind before check() is refused,
// one after it is granted, and a press in the portal comes back under the shortcut's id.
TEST_P(GlobalShortcutsBinding, BindsTheToggleAndHearsItPressed) {
  testing::PrivateSessionBus bus;
  ASSERT_FALSE(bus.address().isEmpty()) << bus.failure().toStdString();
  ScriptedDesktopPortal portal(bus.connect(QStringLiteral("portal")),
                               {.hasGlobalShortcuts = true, .sessionHandleAsObjectPath = GetParam()});
  ASSERT_TRUE(portal.registered());
  GlobalShortcutsPortal shortcuts(bus.connect(QStringLiteral("application")));
  QList<bool> bound;
  QStringList activated;
  QObject::connect(&shortcuts, &GlobalShortcutsPortal::bound, [&](bool succeeded) { bound.push_back(succeeded); });
  QObject::connect(&shortcuts, &GlobalShortcutsPortal::activated, [&](const QString& id) { activated.push_back(id); });

  shortcuts.bind({{QStringLiteral("toggle"), QStringLiteral("Start or stop a dictation"), QStringLiteral("CTRL+ALT+D")}});
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return !bound.isEmpty(); }, shortcutAnswerTimeoutMs));
  EXPECT_FALSE(bound.first()) << "nothing is bound before the portal said it has the interface";

  shortcuts.check();
  ASSERT_TRUE(pellumar::testing::waitUntil(
      [&] { return shortcuts.availability() == GlobalShortcutsAvailability::available; }, shortcutAnswerTimeoutMs));
  // Drops the refusal of the early bind; with it still in the list, the next wait would end at
  // once and first() would read the old false.
  bound.clear();
  shortcuts.bind({{QStringLiteral("toggle"), QStringLiteral("Start or stop a dictation"), QStringLiteral("CTRL+ALT+D")}});
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return !bound.isEmpty(); }, shortcutAnswerTimeoutMs));
  EXPECT_TRUE(bound.first());
  // The portal's record holds id and description only, so the requested key combination is not
  // compared here.
  EXPECT_EQ(portal.boundShortcuts(),
            (std::vector<std::pair<QString, QString>>{{QStringLiteral("toggle"), QStringLiteral("Start or stop a dictation")}}));
  // The full list of calls, compared exactly: the property read belongs to check(), the other two
  // to the second bind. Had the early bind reached the portal, there would be additional entries.
  const QStringList order{QStringLiteral("Properties.Get"), QStringLiteral("GlobalShortcuts.CreateSession"),
                          QStringLiteral("GlobalShortcuts.BindShortcuts")};
  EXPECT_EQ(portal.calls(), order);

  portal.activate(QStringLiteral("toggle"));
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return !activated.isEmpty(); }, shortcutAnswerTimeoutMs));
  EXPECT_EQ(activated.first(), QStringLiteral("toggle"));
}

// The parameter is GetParam() in the test above, the value of sessionHandleAsObjectPath; the
// lambda turns it into a readable suffix, false giving AsAText and true AsAnObjectPath.
INSTANTIATE_TEST_SUITE_P(SessionHandle, GlobalShortcutsBinding, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("AsAnObjectPath") : std::string("AsAText");
                         });

struct SpoiltCase {
  const char* name;
  ScriptedDesktopPortal::SpoiltResponse spoilt;
};

// Each form is tried on both requests of a bind, so four forms and two calls make eight rounds.
const SpoiltCase spoiltResponses[] = {
    {"no arguments", ScriptedDesktopPortal::SpoiltResponse::noArguments},
    {"the code as text", ScriptedDesktopPortal::SpoiltResponse::codeAsText},
    {"the code and no results", ScriptedDesktopPortal::SpoiltResponse::codeOnly},
    {"the results as text", ScriptedDesktopPortal::SpoiltResponse::resultsAsText},
};

// A Response that is not (u response, a{sv} results) says nothing of what the desktop did: no
// shortcut counts as bound, whichever request it answered, and the next bind is answered too.
TEST(GlobalShortcutsPortal, AResponseOfAnotherFormBindsNothing) {
  for (const char* call : {"GlobalShortcuts.CreateSession", "GlobalShortcuts.BindShortcuts"}) {
    for (const auto& c : spoiltResponses) {
      SCOPED_TRACE(std::string(call) + ", " + c.name);
      testing::PrivateSessionBus bus;
      ASSERT_FALSE(bus.address().isEmpty()) << bus.failure().toStdString();
      ScriptedDesktopPortal portal(
          bus.connect(QStringLiteral("portal")),
          {.hasGlobalShortcuts = true, .spoiltResponse = c.spoilt, .spoiltCall = QString::fromLatin1(call)});
      ASSERT_TRUE(portal.registered());
      GlobalShortcutsPortal shortcuts(bus.connect(QStringLiteral("application")));
      QList<bool> bound;
      QObject::connect(&shortcuts, &GlobalShortcutsPortal::bound, [&](bool succeeded) { bound.push_back(succeeded); });
      shortcuts.check();
      ASSERT_TRUE(pellumar::testing::waitUntil(
          [&] { return shortcuts.availability() == GlobalShortcutsAvailability::available; }, shortcutAnswerTimeoutMs));
      const QList<GlobalShortcutsPortal::Shortcut> toggle{
          {QStringLiteral("toggle"), QStringLiteral("Start or stop a dictation"), QStringLiteral("CTRL+ALT+D")}};
      // The list is not cleared between attempts, so its size counts answers: 1 after the first
      // bind, 2 after the second. A bind left without an answer fails the wait, and back() is the
      // answer of the current attempt.
      for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        shortcuts.bind(toggle);
        ASSERT_TRUE(pellumar::testing::waitUntil([&] { return bound.size() == attempt; }, shortcutAnswerTimeoutMs));
        EXPECT_FALSE(bound.back());
      }
    }
  }
}

// A bind the desktop never answers (its question left open) must not hold the shortcuts back for
// good: a later bind takes its place, a portal that leaves ends it as failed, and an answer that
// comes late for a replaced bind changes nothing.
TEST(GlobalShortcutsPortal, ABindLeftUnansweredNeverHoldsBackTheNextOne) {
  // The two requests differ in number and in ids, so the portal's record tells which of them was
  // bound.
  const QList<GlobalShortcutsPortal::Shortcut> first{
      {QStringLiteral("toggle"), QStringLiteral("Start or stop a dictation"), QStringLiteral("CTRL+ALT+D")}};
  const QList<GlobalShortcutsPortal::Shortcut> second{
      {QStringLiteral("toggle"), QStringLiteral("Start or stop a dictation"), QStringLiteral("CTRL+ALT+E")},
      {QStringLiteral("cancel"), QStringLiteral("Cancel a dictation"), QStringLiteral("CTRL+ALT+C")}};
  const std::vector<std::pair<QString, QString>> secondBound{{QStringLiteral("toggle"), QStringLiteral("Start or stop a dictation")},
                                                             {QStringLiteral("cancel"), QStringLiteral("Cancel a dictation")}};
  enum class Then { bindAgain, portalLeaves, bindAgainThenLateRefusal };
  struct Case {
    const char* name;
    Then then;
    // All the answers expected by the end of the case, not just the last: {true} after two binds
    // means that the replaced one gives no answer of its own.
    QList<bool> bound;
  };
  const Case cases[] = {
      {"a second bind while the first is unanswered", Then::bindAgain, {true}},
      {"the portal leaves the bus mid-bind", Then::portalLeaves, {false}},
      {"the replaced bind is refused late", Then::bindAgainThenLateRefusal, {true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::PrivateSessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << bus.failure().toStdString();
    // One bind is held open and later ones are answered. The portal sits behind a pointer so that
    // a case can take it off the bus halfway through.
    auto portal = std::make_unique<ScriptedDesktopPortal>(bus.connect(QStringLiteral("portal")),
                                                          ScriptedDesktopPortal::Script{.hasGlobalShortcuts = true, .unansweredBinds = 1});
    ASSERT_TRUE(portal->registered());
    GlobalShortcutsPortal shortcuts(bus.connect(QStringLiteral("application")));
    QList<bool> bound;
    QStringList activated;
    QObject::connect(&shortcuts, &GlobalShortcutsPortal::bound, [&](bool succeeded) { bound.push_back(succeeded); });
    QObject::connect(&shortcuts, &GlobalShortcutsPortal::activated, [&](const QString& id) { activated.push_back(id); });
    shortcuts.check();
    ASSERT_TRUE(pellumar::testing::waitUntil(
        [&] { return shortcuts.availability() == GlobalShortcutsAvailability::available; }, shortcutAnswerTimeoutMs));

    shortcuts.bind(first);
    // The first request must have reached the portal before the case goes on; otherwise the portal
    // could leave, or the second bind be sent, with no question open yet.
    ASSERT_TRUE(pellumar::testing::waitUntil([&] { return portal->heldRequests().size() == 1; }, shortcutAnswerTimeoutMs));
    const QString unanswered = portal->heldRequests().front();
    EXPECT_TRUE(bound.isEmpty()) << "an open question is no answer";

    if (c.then == Then::portalLeaves) {
      portal.reset();
      EXPECT_TRUE(pellumar::testing::waitUntil([&] { return !bound.isEmpty(); }, shortcutAnswerTimeoutMs));
      EXPECT_EQ(bound, c.bound);
      continue;
    }
    shortcuts.bind(second);
    // Records the failure and moves on to the next case, where an ASSERT would leave the whole
    // test.
    if (!pellumar::testing::waitUntil([&] { return !bound.isEmpty(); }, shortcutAnswerTimeoutMs)) {
      ADD_FAILURE() << "the second bind was never answered";
      continue;
    }
    // Compared as a whole list, so closing the second bind's request as well would fail too.
    EXPECT_EQ(portal->closedRequests(), QStringList{unanswered}) << "the replaced question is taken down";
    EXPECT_EQ(portal->boundShortcuts(), secondBound);
    if (c.then == Then::bindAgainThenLateRefusal) {
      portal->answerHeldRequests(1);
      // Signals from one sender arrive in order: once the press is heard, so was any late answer.
      portal->activate(QStringLiteral("cancel"));
      // The id "cancel" exists only in the second request, so hearing it also shows that the
      // replacing bind is still in force after the late answer.
      ASSERT_TRUE(pellumar::testing::waitUntil([&] { return !activated.isEmpty(); }, shortcutAnswerTimeoutMs));
      EXPECT_EQ(activated, QStringList{QStringLiteral("cancel")});
    }
    // Compared last, once the late answer has had its chance: if it were passed on as a failure,
    // the list would read {true, false} instead of {true}.
    EXPECT_EQ(bound, c.bound);
  }
}

}  // namespace
}  // namespace pellumar::platform
