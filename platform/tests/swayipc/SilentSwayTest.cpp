#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "SwaySocketNamed.h"
#include "pellumar/testing/WaitFor.h"
#include "wayland/WaylandInsertion.h"
#include "wayland/WaylandOverlayDesktop.h"

namespace pellumar::platform::wayland {
namespace {

constexpr int tickWaitMs = 10'000;
// How long one blocking request to sway gave a sway that does not answer before it gave up (the
// overlay's parts once asked so): what is measured from before its first question and ends within
// it waited for no such request.
constexpr qint64 requestGiveUpMs = 2000;

// A sway that hangs: its socket takes every connection and every request and answers none. It
// runs on a thread of its own, so that it takes them whatever the test's thread is doing, and
// tells whether the first connection made to it has asked for something and is still open: while
// it is, that first asker is waiting for sway.
class SilentSway {
 public:
  SilentSway() : path_(folder_.filePath(QStringLiteral("sway-ipc.sock"))), stop_(::eventfd(0, EFD_CLOEXEC)) {
    listening_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path_);
    std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
    if (::bind(listening_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listening_, 16) != 0) {
      return;
    }
    listens_ = true;
    thread_ = std::thread([this] { serve(); });
  }
  ~SilentSway() {
    (void)::eventfd_write(stop_, 1);
    if (thread_.joinable()) thread_.join();
    ::close(listening_);
    ::close(stop_);
  }

  const QString& path() const { return path_; }
  bool listens() const { return listens_; }
  bool holdsTheFirstRequest() const { return holdsFirst_.load(); }

 private:
  void serve() {
    std::vector<int> peers;
    int first = -1;
    for (;;) {
      std::vector<pollfd> watched{{stop_, POLLIN, 0}, {listening_, POLLIN, 0}};
      for (const int peer : peers) watched.push_back({peer, POLLIN, 0});
      if (::poll(watched.data(), watched.size(), -1) < 0) continue;
      if (watched[0].revents != 0) break;
      if (watched[1].revents != 0) {
        const int peer = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer >= 0) {
          if (first < 0) first = peer;
          peers.push_back(peer);
        }
      }
      for (size_t index = 2; index < watched.size(); ++index) {
        if (watched[index].revents == 0) continue;
        const int peer = watched[index].fd;
        char chunk[4096];
        const ssize_t got = ::read(peer, chunk, sizeof chunk);
        if (got > 0) {
          if (peer == first) holdsFirst_ = true;
          continue;
        }
        if (peer == first) holdsFirst_ = false;
        ::close(peer);
        std::erase(peers, peer);
      }
    }
    for (const int peer : peers) ::close(peer);
  }

  QTemporaryDir folder_;
  QString path_;
  int listening_ = -1;
  int stop_ = -1;
  bool listens_ = false;
  std::atomic<bool> holdsFirst_ = false;
  std::thread thread_;
};

// The GUI thread's timer, counting its ticks while the first who asked sway still waits for it.
struct TicksWhileSwayHolds {
  explicit TicksWhileSwayHolds(const SilentSway& sway, std::function<void()> eachTick = {}) {
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [this, &sway, eachTick = std::move(eachTick)] {
      if (eachTick) eachTick();
      if (sway.holdsTheFirstRequest()) ++count;
    });
    timer.start();
  }
  QTimer timer;
  int count = 0;
};

// An insertion asks the front window up to three times on the GUI thread, and brings the target
// back: against a sway that hangs, every answer is "unknown" at once and the GUI thread's timer
// goes on ticking while sway holds the request.
TEST(SilentSway, AnInsertionsQuestionsLeaveTheGuiThreadTurning) {
  SilentSway sway;
  ASSERT_TRUE(sway.listens());
  SwaySocketNamed named(sway.path());
  auto windows = makeWaylandTargetWindow();
  int asked = 0;
  bool answeredUnknown = true;
  TicksWhileSwayHolds ticks(sway, [&] {
    ++asked;
    const qint64 front = windows->frontmostProcess().value_or(0);
    answeredUnknown = answeredUnknown && front == 0 && !windows->activeApplication().has_value();
    // A process sway does not show is known by what it runs.
    const auto self = windows->application(QCoreApplication::applicationPid());
    answeredUnknown = answeredUnknown && self.has_value() && self->applicationId == QStringLiteral("PellumarPlatformTests");
    windows->requestActivation(4242);
  });
  EXPECT_TRUE(pellumar::testing::waitUntil([&] { return ticks.count >= 3; }, tickWaitMs))
      << "the GUI thread waited for sway (" << asked << " ticks asked)";
  EXPECT_TRUE(answeredUnknown);
}

// The overlay is made on the GUI thread, and gives sway its window rules: against a sway that
// hangs, the GUI thread's timer goes on ticking while sway holds them.
TEST(SilentSway, TheOverlaysWindowRulesLeaveTheGuiThreadTurning) {
  SilentSway sway;
  ASSERT_TRUE(sway.listens());
  SwaySocketNamed named(sway.path());
  auto desktop = makeWaylandOverlayDesktop();
  TicksWhileSwayHolds ticks(sway);
  EXPECT_TRUE(pellumar::testing::waitUntil([&] { return ticks.count >= 3; }, tickWaitMs)) << "the GUI thread waited for sway";
}

// The overlay's parts end (as they do when the overlay goes, and at quit) against a sway that
// hangs without waiting for it: each is made, used while sway holds what it was asked, and ended,
// all before one request of sway's could have given up. The GUI thread would otherwise wait for
// the end of a request in flight.
TEST(SilentSway, TheOverlaysPartsEndBeforeARequestOfSwaysCouldHaveGivenUp) {
  struct Case {
    const char* name;
    std::function<void(const SilentSway&)> useAndEnd;
  };
  const auto whileSwayHolds = [](const SilentSway& sway) {
    return pellumar::testing::waitUntil([&] { return sway.holdsTheFirstRequest(); }, tickWaitMs);
  };
  const std::vector<Case> cases{
      {"the desktop, made and ended",
       [&](const SilentSway& sway) {
         auto desktop = makeWaylandOverlayDesktop();
         EXPECT_TRUE(whileSwayHolds(sway)) << "the window rules never reached sway";
         desktop.reset();
       }},
      {"the desktop, ended with a place asked",
       [&](const SilentSway& sway) {
         auto desktop = makeWaylandOverlayDesktop();
         desktop->placeWindow(1, QRect(430, 8, 420, 44));
         EXPECT_TRUE(whileSwayHolds(sway)) << "nothing reached sway";
         desktop->placeWindow(1, QRect(430, 16, 420, 44));
         desktop.reset();
       }},
      {"the focused-window probe, asked and ended",
       [&](const SilentSway& sway) {
         auto probe = makeWaylandFocusedWindowProbe();
         EXPECT_FALSE(probe->focusedWindow().has_value());
         EXPECT_TRUE(whileSwayHolds(sway)) << "the probe never asked sway";
         EXPECT_FALSE(probe->focusedWindow().has_value()) << "sway answered nothing";
         probe.reset();
       }},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    SilentSway sway;
    ASSERT_TRUE(sway.listens());
    SwaySocketNamed named(sway.path());
    QElapsedTimer clock;
    clock.start();
    each.useAndEnd(sway);
    EXPECT_LT(clock.elapsed(), requestGiveUpMs) << "the end waited for sway";
  }
}

}  // namespace
}  // namespace pellumar::platform::wayland
