/*
 * Types a short text through a real remote-desktop session that talks to a scripted portal on a
 * private bus. The constructor connects portal, session, keyboard and inserter in that order, and
 * the test then starts the session and waits for it before inserting. One case lets the session
 * live and the other has the portal close it partway. The keys the portal took and the text left
 * on the clipboard together show whether any of the dictation was lost.
 */
#include <gtest/gtest.h>

#include <memory>

#include "pellumar/platform/portal/RemoteDesktopSession.h"
#include "pellumar/runtime/insertion/TextInserter.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/FakeSecretStore.h"
#include "pellumar/testing/fakes/insertion/FakeAccessibility.h"
#include "pellumar/testing/fakes/insertion/FakeCopiedTextReader.h"
#include "pellumar/testing/fakes/insertion/FakePasteboard.h"
#include "pellumar/testing/fakes/insertion/FakeTargetWindow.h"
#include "pellumar/testing/fixtures/PrivateSessionBus.h"
#include "pellumar/testing/fixtures/ScriptedDesktopPortal.h"

namespace pellumar {
namespace {

using Result = TextInserter::InsertResult;
constexpr int portalAnswerTimeoutMs = 10000;

// The inserter typing through a remote-desktop session of a scripted portal, into an application
// that takes typed keys (a remote-desktop viewer), with the user's own copy on the clipboard.
struct PortalTypingParts {
  // Declared first and so destroyed last, after the portal and the session that hold connections
  // to it.
  testing::PrivateSessionBus bus;
  std::shared_ptr<platform::FakeSecretStore> secrets = std::make_shared<platform::FakeSecretStore>();
  std::unique_ptr<testing::ScriptedDesktopPortal> portal;
  std::unique_ptr<platform::RemoteDesktopSession> session;
  // Made from a reference to the session, so it stands below the session and is released before
  // it.
  std::shared_ptr<platform::KeyboardSynth> keyboard;
  std::shared_ptr<testing::FakePasteboard> pasteboardService = std::make_shared<testing::FakePasteboard>();
  testing::FakePasteboard& pasteboard = *pasteboardService;
  testing::FakeCopiedTextReader copies{pasteboard};
  platform::KeyboardLayout layout;
  std::shared_ptr<testing::FakeAccessibility> accessibility = std::make_shared<testing::FakeAccessibility>();
  std::shared_ptr<testing::FakeTargetWindow> windowsService = std::make_shared<testing::FakeTargetWindow>();
  testing::FakeTargetWindow& windows = *windowsService;
  std::unique_ptr<TextInserter> inserter;

  explicit PortalTypingParts(testing::ScriptedDesktopPortal::Script script) {
    // Without a bus the rest stays null; the test checks the portal pointer before it touches
    // anything else.
    if (bus.address().isEmpty()) return;
    portal = std::make_unique<testing::ScriptedDesktopPortal>(bus.connect(QStringLiteral("portal")), script);
    session = std::make_unique<platform::RemoteDesktopSession>(bus.connect(QStringLiteral("application")), secrets);
    keyboard = platform::makeRemoteDesktopKeyboardSynth(*session);
    pasteboard.copyFromAnotherApplication({{{QStringLiteral("text/plain"), QByteArray("the user's copy")}}});
    windows.active = platform::TargetApplication{4242, QStringLiteral("org.remmina.Remmina"), std::nullopt};
    KeyboardLayoutSnapshot us = KeyboardLayoutSnapshot::us();
    // The layout is cut down to the two letters of the test's text, each with a single stroke.
    us.keyStrokes = {{QStringLiteral("a"), {0}}, {QStringLiteral("b"), {11}}};
    layout.replace(us);
    inserter = std::make_unique<TextInserter>(
        TextInserterServices{pasteboardService, keyboard, layout, accessibility, windowsService, copies, nullptr,
                             std::nullopt});
  }
};

struct PortalTypingCase {
  const char* name;
  // Zero means that the portal never closes the session by itself.
  int closeAfterKeys;
  Result expected;
  size_t keysTaken;
  bool wholeTextOnTheClipboard;
};

// A session the desktop ends halfway through a dictation loses nothing: the inserter stops at
// the first key the portal refuses and leaves the whole text on the clipboard for the user.
TEST(RemoteDesktopTyping, ASessionEndedMidDictationLeavesTheWholeTextOnTheClipboard) {
  // The text "ababab" has six letters and the portal counts two keys for each, hence 12 when the
  // session holds. Closing after three keys cuts the typing off in the middle of the second
  // letter.
  const PortalTypingCase cases[] = {
      {"the session holds", 0, Result::pasted, 12, false},
      {"ended after three keys", 3, Result::copiedOnly, 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PortalTypingParts parts({.closeSessionAfterKeys = c.closeAfterKeys});
    ASSERT_TRUE(parts.portal) << parts.bus.failure().toStdString();
    ASSERT_TRUE(parts.portal->registered());
    parts.session->start();
    // The session starts through messages on the bus, so the state has to be awaited; typing
    // earlier would test a session that is not ready.
    ASSERT_TRUE(pellumar::testing::waitUntil(
        [&] { return parts.session->state() == platform::RemoteDesktopState::started; }, portalAnswerTimeoutMs));

    // Restoring is asked for in both cases, yet the interrupted one must keep the dictated text
    // instead of the user's copy.
    EXPECT_EQ(pellumar::testing::waitForResult(parts.inserter->insert(QStringLiteral("ababab"), false, true, {})),
              c.expected);
    EXPECT_EQ(parts.portal->keys().size(), c.keysTaken);
    if (c.wholeTextOnTheClipboard) {
      // The whole text, not just the letters still untyped.
      EXPECT_EQ(parts.pasteboard.text(), QStringLiteral("ababab"));
      // The session may learn of its closing later than the insertion ends, so the reason is asked
      // for only once the state has changed.
      ASSERT_TRUE(pellumar::testing::waitUntil(
          [&] { return parts.session->state() == platform::RemoteDesktopState::closed; }, portalAnswerTimeoutMs));
      EXPECT_TRUE(parts.inserter->autoPasteUnavailableReason().has_value()) << "the next dictation is told why";
    } else {
      EXPECT_EQ(parts.pasteboard.text(), QStringLiteral("the user's copy"));
    }
  }
}

}  // namespace
}  // namespace pellumar
