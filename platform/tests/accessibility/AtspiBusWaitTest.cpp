#include <gtest/gtest.h>

#include <glib-object.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QThread>
#include <atomic>
#include <chrono>
#include <thread>

#include "atspi/AtspiSession.h"
#include "pellumar/platform/accessibility/AtspiFocusedFieldReader.h"
#include "pellumar/platform/insertion/AccessibilityInsertion.h"
#include "pellumar/testing/WaitFor.h"

namespace pellumar::platform {
namespace {

using namespace std::chrono_literals;

constexpr int busWaitMs = 30'000;

// A read of an application slow to answer holds libatspi's lock on the reader's thread; an element
// the main thread lets go of meanwhile is given back without waiting for it, and only under the
// lock (libatspi is not safe from two threads at once): by the next holder.
TEST(AtspiLockRelease, AnElementLetGoWhileAReadHoldsTheLockIsGivenBackByTheNextHolder) {
  std::atomic<bool> finalized = false;
  const auto watch = [&finalized](GObject* object) {
    g_object_weak_ref(
        object, [](gpointer data, GObject*) { static_cast<std::atomic<bool>*>(data)->store(true); }, &finalized);
  };

  // With the lock free, at once.
  GObject* free = G_OBJECT(g_object_new(G_TYPE_OBJECT, nullptr));
  watch(free);
  atspi::unrefWithoutWaiting(free);
  EXPECT_TRUE(finalized);

  finalized = false;
  GObject* held = G_OBJECT(g_object_new(G_TYPE_OBJECT, nullptr));
  watch(held);
  std::atomic<bool> holding = false;
  std::atomic<bool> letGo = false;
  bool letGoWhileHeld = false;
  bool finalizedWhileHeld = true;
  std::thread reader([&] {
    const auto lock = atspi::lockAtspi(1000ms);
    holding = true;
    // As long as a read of an application that does not answer, or until a deadline no loaded
    // machine misses.
    const QDeadlineTimer deadline(busWaitMs);
    while (!letGo && !deadline.hasExpired()) QThread::msleep(1);
    letGoWhileHeld = letGo;
    finalizedWhileHeld = finalized;
  });
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return holding.load(); }, busWaitMs));
  atspi::unrefWithoutWaiting(held);
  letGo = true;
  reader.join();
  EXPECT_TRUE(letGoWhileHeld) << "the element was let go without waiting for the read";
  EXPECT_FALSE(finalizedWhileHeld) << "nothing of libatspi's is touched without the lock";
  { const auto next = atspi::lockAtspi(1000ms); }
  EXPECT_TRUE(finalized) << "the next holder of the lock gave it back";
}

// A launcher of the accessibility bus that never answers: each question waits out its timeout.
class HeldLauncher final : public QDBusVirtualObject {
 public:
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
    if (message.member() != QLatin1String("GetAddress")) return false;
    if (mainThreadAsking) askedWhileTheMainThreadWaited = true;
    ++questions;
    return true;  // held: no reply
  }

  std::atomic<int> questions = 0;
  std::atomic<bool> mainThreadAsking = false;
  std::atomic<bool> askedWhileTheMainThreadWaited = false;
};

// The main thread (the settings' permission watch, a dictation's finish) is told the last answer
// and never waits on the launcher: the question is asked in the background as soon as the service
// is made. Any other thread (the inserter's keys) asks the bus itself.
TEST(AtspiBusWatchHeld, TheMainThreadIsToldTheLastAnswerWhileTheLauncherHoldsTheQuestion) {
  if (qEnvironmentVariableIsEmpty("PELLUMAR_HELD_ACCESSIBILITY_LAUNCHER")) {
    GTEST_SKIP() << "runs on a session bus of its own, with the launcher held (AtspiBusWatch.OnAHeldLauncher)";
  }
  qunsetenv("AT_SPI_BUS_ADDRESS");
  // The launcher answers on a thread of its own, so that it sees a question the main thread waits on.
  struct OwnThread {
    QThread thread;
    HeldLauncher* launcher = new HeldLauncher;
    OwnThread() {
      launcher->moveToThread(&thread);
      thread.start();
    }
    ~OwnThread() {
      launcher->deleteLater();
      thread.quit();
      thread.wait();
    }
  } own;
  HeldLauncher& launcher = *own.launcher;
  QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("held-launcher"));
  ASSERT_TRUE(bus.isConnected());
  ASSERT_TRUE(bus.registerService(QStringLiteral("org.a11y.Bus")));
  ASSERT_TRUE(bus.registerVirtualObject(QStringLiteral("/org/a11y/bus"), &launcher));

  // The services are made on the main thread at launch: the reader joins the bus at its first read,
  // on its own thread.
  launcher.mainThreadAsking = true;
  const auto reader = createAtspiFocusedFieldReader();
  launcher.mainThreadAsking = false;
  EXPECT_FALSE(launcher.askedWhileTheMainThreadWaited) << "making the focused-field reader";

  auto accessibility = makeAccessibilityInsertion();
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return launcher.questions >= 1; }, busWaitMs))
      << "the bus is asked in the background";
  launcher.mainThreadAsking = true;
  const bool trusted = accessibility->isTrusted();
  launcher.mainThreadAsking = false;
  EXPECT_FALSE(trusted) << "no answer yet";
  EXPECT_FALSE(launcher.askedWhileTheMainThreadWaited) << "asking whether the bus answers";

  const int before = launcher.questions;
  bool answer = true;
  std::thread keys([&] { answer = accessibility->isTrusted(); });
  keys.join();
  EXPECT_FALSE(answer);
  EXPECT_GT(launcher.questions, before) << "off the main thread the bus is asked";

  accessibility.reset();
  bus.unregisterObject(QStringLiteral("/org/a11y/bus"));
  QDBusConnection::disconnectFromBus(QStringLiteral("held-launcher"));
}

// On a running accessibility bus, the main thread learns that it answers.
TEST(AtspiBusWatch, TheMainThreadLearnsThatARunningBusAnswers) {
  if (!qEnvironmentVariableIsEmpty("PELLUMAR_HELD_ACCESSIBILITY_LAUNCHER")) GTEST_SKIP() << "the launcher is held here";
  if (!qEnvironmentVariableIsEmpty("PELLUMAR_NO_ACCESSIBILITY_BUS")) {
    GTEST_SKIP() << "no accessibility bus: " << qEnvironmentVariable("PELLUMAR_NO_ACCESSIBILITY_BUS").toStdString();
  }
  if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) GTEST_SKIP() << "no session bus";
  auto accessibility = makeAccessibilityInsertion();
  EXPECT_TRUE(pellumar::testing::waitUntil([&] { return accessibility->isTrusted(); }, busWaitMs));
}

}  // namespace
}  // namespace pellumar::platform
