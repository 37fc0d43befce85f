#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <QDBusMessage>
#include <QTimer>

#include "pellumar/platform/portal/RemoteDesktopSession.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/FakeSecretStore.h"
#include "pellumar/testing/fixtures/PrivateSessionBus.h"
#include "pellumar/testing/fixtures/ScriptedDesktopPortal.h"

namespace pellumar::platform {
namespace {

using testing::ScriptedDesktopPortal;
constexpr int answerTimeoutMs = 10000;

bool settled(RemoteDesktopState state) {
  return state != RemoteDesktopState::idle && state != RemoteDesktopState::asking;
}

// Runs `keys` as the inserter does, on a thread of its own, while this thread's event loop lets
// the scripted portal answer; its answer.
bool onTypingThread(const std::function<bool()>& keys) {
  std::atomic<bool> done = false;
  bool posted = false;
  std::thread typing([&] {
    posted = keys();
    done = true;
  });
  const bool finished = pellumar::testing::waitUntil([&] { return done.load(); }, answerTimeoutMs);
  typing.join();
  EXPECT_TRUE(finished);
  return posted;
}

// A scripted portal and the application's connection, two clients of one private session bus.
struct RemoteDesktopFixture : ::testing::Test {
  testing::PrivateSessionBus bus;
  std::shared_ptr<FakeSecretStore> secrets = std::make_shared<FakeSecretStore>();
  std::unique_ptr<ScriptedDesktopPortal> portal;

  void SetUp() override { ASSERT_FALSE(bus.address().isEmpty()) << bus.failure().toStdString(); }

  void putPortal(ScriptedDesktopPortal::Script script) {
    // The portal before gives up its name on the bus first.
    portal.reset();
    portal = std::make_unique<ScriptedDesktopPortal>(bus.connect(QStringLiteral("portal")), script);
    ASSERT_TRUE(portal->registered());
  }

  std::unique_ptr<RemoteDesktopSession> startSession(const QString& connectionName) {
    auto session = std::make_unique<RemoteDesktopSession>(bus.connect(connectionName), secrets);
    session->start();
    EXPECT_TRUE(pellumar::testing::waitUntil([&] { return settled(session->state()); }, answerTimeoutMs));
    return session;
  }

  std::optional<QString> keptToken() const {
    auto token = secrets->item(RemoteDesktopSession::tokenService, RemoteDesktopSession::tokenAccount);
    if (!token) return std::nullopt;
    return QString::fromUtf8(*token);
  }
};

// "No portal" must mean none: the test's bus starts no program for a name nobody owns, so the
// machine's own portal never answers in the scripted one's place, late or not at all.
TEST_F(RemoteDesktopFixture, ANameNobodyOwnsIsRefusedAtOnce) {
  QDBusConnection client = bus.connect(QStringLiteral("client"));
  const QDBusMessage reply = client.call(
      QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
                                     QStringLiteral("/org/freedesktop/portal/desktop"),
                                     QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect")),
      QDBus::Block, answerTimeoutMs);
  EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
  EXPECT_EQ(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown")) << reply.errorMessage().toStdString();
}

struct StartCase {
  const char* name;
  bool portalOnTheBus;
  bool refuseConsent;
  RemoteDesktopState expected;
  QStringList expectedCalls;
  std::optional<QString> tokenKept;
  const char* reasonHas;
  bool sessionHandleAsObjectPath = false;
  bool devicesAsText = false;
};

// Every way a start ends: the calls the portal saw, in order, the token kept and what the user
// is told. Only a granted keyboard lets keys through.
TEST_F(RemoteDesktopFixture, StartOutcomes) {
  const QStringList fullOrder{QStringLiteral("RemoteDesktop.CreateSession"), QStringLiteral("RemoteDesktop.SelectDevices"),
                              QStringLiteral("RemoteDesktop.Start")};
  const StartCase cases[] = {
      {"granted", true, false, RemoteDesktopState::started, fullOrder, QStringLiteral("grant-1"), nullptr},
      {"consent refused", true, true, RemoteDesktopState::refused, fullOrder, std::nullopt, "did not allow"},
      {"no portal", false, false, RemoteDesktopState::failed, {}, std::nullopt, "portal did not answer"},
      {"the session named by an object path", true, false, RemoteDesktopState::started, fullOrder,
       QStringLiteral("grant-1"), nullptr, true},
      {"the keyboard granted as a text", true, false, RemoteDesktopState::failed, fullOrder, std::nullopt,
       "cannot read", false, true},
  };
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    portal.reset();
    secrets = std::make_shared<FakeSecretStore>();
    if (c.portalOnTheBus) {
      putPortal({.refuseConsent = c.refuseConsent,
                 .sessionHandleAsObjectPath = c.sessionHandleAsObjectPath,
                 .devicesAsText = c.devicesAsText});
    }
    auto session = startSession(QStringLiteral("application-%1").arg(++round));
    EXPECT_EQ(session->state(), c.expected);
    if (portal) {
      EXPECT_EQ(portal->calls(), c.expectedCalls);
    }
    EXPECT_EQ(keptToken(), c.tokenKept);
    if (c.reasonHas) {
      ASSERT_TRUE(session->unavailableReason().has_value());
      EXPECT_TRUE(session->unavailableReason()->contains(QLatin1String(c.reasonHas)))
          << session->unavailableReason()->toStdString();
    } else {
      EXPECT_FALSE(session->unavailableReason().has_value());
    }
    auto keyboard = makeRemoteDesktopKeyboardSynth(*session);
    EXPECT_EQ(onTypingThread([&] { return keyboard->post({{0, true, 0}, {0, false, 0}}); }),
              c.expected == RemoteDesktopState::started);
    if (portal && c.expected != RemoteDesktopState::started) {
      EXPECT_FALSE(portal->calls().contains(QStringLiteral("RemoteDesktop.NotifyKeyboardKeysym")));
    }
  }
}

// A Response that is not (u response, a{sv} results) says nothing of what the desktop did, at any
// step: the start fails and says so, no key goes through and no token is kept.
TEST_F(RemoteDesktopFixture, AResponseOfAnotherFormFailsTheStartAndSaysWhy) {
  using Spoilt = ScriptedDesktopPortal::SpoiltResponse;
  const std::pair<const char*, Spoilt> spoiltResponses[] = {
      {"no arguments", Spoilt::noArguments},
      {"the code as text", Spoilt::codeAsText},
      {"the code and no results", Spoilt::codeOnly},
      {"the results as text", Spoilt::resultsAsText},
  };
  int round = 0;
  for (const char* call : {"RemoteDesktop.CreateSession", "RemoteDesktop.SelectDevices", "RemoteDesktop.Start"}) {
    for (const auto& [name, spoilt] : spoiltResponses) {
      SCOPED_TRACE(std::string(call) + ", " + name);
      portal.reset();
      secrets = std::make_shared<FakeSecretStore>();
      putPortal({.spoiltResponse = spoilt, .spoiltCall = QString::fromLatin1(call)});
      auto session = startSession(QStringLiteral("application-%1").arg(++round));
      EXPECT_EQ(session->state(), RemoteDesktopState::failed);
      ASSERT_TRUE(session->unavailableReason().has_value());
      EXPECT_TRUE(session->unavailableReason()->contains(QLatin1String("cannot read")))
          << session->unavailableReason()->toStdString();
      EXPECT_EQ(keptToken(), std::nullopt);
      EXPECT_TRUE(portal->calls().endsWith(QString::fromLatin1(call))) << portal->calls().join(u' ').toStdString();
      auto keyboard = makeRemoteDesktopKeyboardSynth(*session);
      EXPECT_FALSE(onTypingThread([&] { return keyboard->post({{0, true, 0}, {0, false, 0}}); }));
    }
  }
}

TEST_F(RemoteDesktopFixture, AsksForTheKeyboardOnlyAndAGrantThatLasts) {
  putPortal({});
  auto session = startSession(QStringLiteral("application"));
  const QVariantMap options = portal->selectOptions();
  EXPECT_EQ(options.value(QStringLiteral("types")).toUInt(), 1u) << "keyboard, never the pointer";
  EXPECT_EQ(options.value(QStringLiteral("persist_mode")).toUInt(), 2u);
  EXPECT_FALSE(options.contains(QStringLiteral("restore_token"))) << "nothing kept yet";
}

// The second start hands over the token the first one got, and keeps the new one in its place.
TEST_F(RemoteDesktopFixture, TheKeptTokenIsHandedOverAndReplaced) {
  putPortal({});
  auto first = startSession(QStringLiteral("first-run"));
  ASSERT_EQ(first->state(), RemoteDesktopState::started);
  first.reset();
  auto second = startSession(QStringLiteral("second-run"));
  ASSERT_EQ(second->state(), RemoteDesktopState::started);
  EXPECT_EQ(portal->selectOptions().value(QStringLiteral("restore_token")).toString(), QStringLiteral("grant-1"));
  EXPECT_EQ(portal->tokensGiven(), (QStringList{QStringLiteral("grant-1"), QStringLiteral("grant-2")}));
  EXPECT_EQ(keptToken(), QStringLiteral("grant-2"));
  EXPECT_TRUE(portal->calls().contains(QStringLiteral("Session.Close"))) << "the first session was ended";
}

// A secret store that answers only when the test lets it: a locked keyring showing its unlock
// question, or one that has stopped answering. It gives up by itself after `holdLimit`, so that a
// caller stuck waiting for it ends the test as a failure instead of hanging it.
class HeldSecretStore final : public SecretStore {
 public:
  enum class Held { find, keep };
  static constexpr std::chrono::seconds holdLimit{15};

  HeldSecretStore(FakeSecretStore& store, Held held) : store_(store), held_(held) {}

  Expected<QByteArray, SecretStoreError> find(const QString& service, const QString& account) override {
    if (held_ == Held::find) hold();
    return store_.find(service, account);
  }
  Status<SecretStoreError> add(const QString& service, const QString& account, const QByteArray& secret) override {
    if (held_ == Held::keep) hold();
    return store_.add(service, account, secret);
  }
  Status<SecretStoreError> remove(const QString& service, const QString& account) override {
    if (held_ == Held::keep) hold();
    return store_.remove(service, account);
  }

  bool waiting() const { return waiting_.load(); }
  void release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    wake_.notify_all();
  }

 private:
  void hold() {
    std::unique_lock lock(mutex_);
    waiting_ = true;
    wake_.wait_for(lock, holdLimit, [this] { return released_; });
    waiting_ = false;
  }

  FakeSecretStore& store_;
  Held held_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool released_ = false;
  std::atomic<bool> waiting_ = false;
};

// Each call the keyring can hold while the session starts.
constexpr std::pair<const char*, HeldSecretStore::Held> heldKeyringCalls[] = {
    {"reading the kept token", HeldSecretStore::Held::find},
    {"keeping the new token", HeldSecretStore::Held::keep},
};

// A keyring that keeps the grant of an earlier start and holds one kind of call.
struct HeldKeyring {
  explicit HeldKeyring(HeldSecretStore::Held held) {
    kept.put(RemoteDesktopSession::tokenService, RemoteDesktopSession::tokenAccount, "grant-0");
    store = std::make_shared<HeldSecretStore>(kept, held);
  }
  FakeSecretStore kept;
  std::shared_ptr<HeldSecretStore> store;
};

// The session's window of the event loop is the application's: while the keyring keeps the
// token's read or its keeping waiting, the main thread goes on turning, and once the keyring
// answers the start ends as it would have, the kept token handed over and the new one kept.
TEST_F(RemoteDesktopFixture, AKeyringThatKeepsTheTokenWaitingLeavesTheMainThreadTurning) {
  int round = 0;
  for (const auto& [name, held] : heldKeyringCalls) {
    SCOPED_TRACE(name);
    putPortal({});
    HeldKeyring heldKeyring(held);
    int ticksWhileHeld = 0;
    QTimer ticks;
    ticks.setInterval(5);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
      if (heldKeyring.store->waiting()) ++ticksWhileHeld;
    });
    ticks.start();
    RemoteDesktopSession session(bus.connect(QStringLiteral("application-%1").arg(++round)), heldKeyring.store);
    session.start();
    const bool turned = pellumar::testing::waitUntil([&] { return ticksWhileHeld >= 3; }, answerTimeoutMs);
    heldKeyring.store->release();
    EXPECT_TRUE(turned) << "the main thread waited for the keyring";
    ASSERT_TRUE(pellumar::testing::waitUntil([&] { return settled(session.state()); }, answerTimeoutMs));
    EXPECT_EQ(session.state(), RemoteDesktopState::started);
    EXPECT_EQ(portal->selectOptions().value(QStringLiteral("restore_token")).toString(), QStringLiteral("grant-0"));
    EXPECT_EQ(heldKeyring.kept.item(RemoteDesktopSession::tokenService, RemoteDesktopSession::tokenAccount),
              std::optional<QByteArray>("grant-1"));
  }
}

// The application quits while the keyring holds the token's read or its keeping (a locked
// keyring's unlock question up): the session's end waits for neither. The call under way finishes
// by itself, keeping its store, and its answer reaches nothing: no devices are asked for with a
// token read too late, and a new grant whose old one was being removed is not kept, so that the
// next start asks for it again.
TEST_F(RemoteDesktopFixture, ItsEndWaitsForNoKeyringCall) {
  int round = 0;
  for (const auto& [name, held] : heldKeyringCalls) {
    SCOPED_TRACE(name);
    putPortal({});
    HeldKeyring heldKeyring(held);
    auto session = std::make_unique<RemoteDesktopSession>(bus.connect(QStringLiteral("application-%1").arg(++round)),
                                                          heldKeyring.store);
    session->start();
    ASSERT_TRUE(pellumar::testing::waitUntil([&] { return heldKeyring.store->waiting(); }, answerTimeoutMs));
    const QStringList callsBeforeTheEnd = portal->calls();
    session.reset();
    EXPECT_TRUE(heldKeyring.store->waiting()) << "the session's end waited for the keyring";
    heldKeyring.store->release();
    // The call's job lets go of the store once it has returned and done all it would.
    ASSERT_TRUE(pellumar::testing::waitUntil([&] { return heldKeyring.store.use_count() == 1; }, answerTimeoutMs));
    ASSERT_TRUE(pellumar::testing::runWorkQueuedBefore());
    EXPECT_FALSE(portal->calls().mid(callsBeforeTheEnd.size()).contains(QStringLiteral("RemoteDesktop.SelectDevices")));
    if (held == HeldSecretStore::Held::keep) {
      EXPECT_EQ(heldKeyring.kept.item(RemoteDesktopSession::tokenService, RemoteDesktopSession::tokenAccount), std::nullopt);
      EXPECT_EQ(heldKeyring.kept.addCalls(), 0);
    }
  }
}

struct KeyCase {
  const char* name;
  std::vector<SyntheticKeyEvent> events;
  QString character;
  std::vector<std::pair<int, bool>> expected;
};

// Keys go by the keysym of their key, modifiers included; a character without a key by its own
// keysym, Latin-1 as itself and everything else as its Unicode keysym.
TEST_F(RemoteDesktopFixture, KeysAndCharactersArriveAsKeysyms) {
  putPortal({});
  auto session = startSession(QStringLiteral("application"));
  ASSERT_EQ(session->state(), RemoteDesktopState::started);
  auto keyboard = makeRemoteDesktopKeyboardSynth(*session);
  const KeyCase cases[] = {
      {"shifted b", {{56, true, 0}, {11, true, 0}, {11, false, 0}, {56, false, 0}}, {},
       {{XK_Shift_L, true}, {XK_b, true}, {XK_b, false}, {XK_Shift_L, false}}},
      {"latin-1 character", {}, QStringLiteral("é"), {{0xe9, true}, {0xe9, false}}},
      {"character beyond latin-1", {}, QStringLiteral("€"), {{0x10020ac, true}, {0x10020ac, false}}},
      {"astral character", {}, QStringLiteral("😀"), {{0x101f600, true}, {0x101f600, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = portal->keys().size();
    if (c.character.isEmpty()) {
      ASSERT_TRUE(onTypingThread([&] { return keyboard->post(c.events); }));
    } else {
      ASSERT_TRUE(onTypingThread([&] { return keyboard->postCharacter(c.character); }));
    }
    const auto keys = portal->keys();
    const std::vector<std::pair<int, bool>> taken(keys.begin() + static_cast<long>(before), keys.end());
    EXPECT_EQ(taken, c.expected);
  }
  EXPECT_FALSE(onTypingThread([&] { return keyboard->post({{0xfff, true, 0}}); })) << "a key code with no key";
}

TEST_F(RemoteDesktopFixture, ASessionTheDesktopEndsStopsTheKeysAndSaysWhy) {
  putPortal({});
  auto session = startSession(QStringLiteral("application"));
  ASSERT_EQ(session->state(), RemoteDesktopState::started);
  auto keyboard = makeRemoteDesktopKeyboardSynth(*session);
  ASSERT_TRUE(onTypingThread([&] { return keyboard->post({{0, true, 0}, {0, false, 0}}); }));
  portal->closeSession();
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return session->state() == RemoteDesktopState::closed; },
                                           answerTimeoutMs));
  EXPECT_FALSE(onTypingThread([&] { return keyboard->post({{0, true, 0}}); }));
  ASSERT_TRUE(keyboard->unavailableReason().has_value());
  EXPECT_TRUE(keyboard->unavailableReason()->contains(QLatin1String("ended")));
  EXPECT_EQ(keptToken(), QStringLiteral("grant-1")) << "the grant stays for the next start";
  session->start();
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return session->state() == RemoteDesktopState::started; },
                                           answerTimeoutMs));
  EXPECT_EQ(portal->selectOptions().value(QStringLiteral("restore_token")).toString(), QStringLiteral("grant-1"));
}

}  // namespace
}  // namespace pellumar::platform
