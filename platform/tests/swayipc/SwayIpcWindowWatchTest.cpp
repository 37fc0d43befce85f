#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <atomic>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "SwaySocketNamed.h"
#include "pellumar/platform/overlay/OverlayDesktop.h"
#include "pellumar/testing/WaitFor.h"
#include "wayland/SwayIpcWindowWatch.h"
#include "wayland/WaylandInsertion.h"
#include "wayland/WaylandOverlayDesktop.h"

namespace pellumar::platform::wayland {
namespace {

constexpr int followWaitMs = 10'000;

// A sway on a thread of its own that answers its IPC as sway does: the tree the test gives, a
// success for a subscription and for each command (which it keeps; a refusal while the test has it
// refuse them), and the events the test sends to every connection. The test can end every connection (a sway that goes) and send an
// answer that is not sway's.
class ScriptedSway {
 public:
  ScriptedSway() : ScriptedSway(QString()) {}
  // A sway that comes at `path` (one of its own when empty).
  explicit ScriptedSway(const QString& path)
      : path_(path.isEmpty() ? folder_.filePath(QStringLiteral("sway-ipc.sock")) : path), wake_(::eventfd(0, EFD_CLOEXEC)) {
    listening_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path_);
    std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
    listens_ = ::bind(listening_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
               ::listen(listening_, 16) == 0;
    if (listens_) thread_ = std::thread([this] { serve(); });
  }
  ~ScriptedSway() {
    act(Action::stop);
    if (thread_.joinable()) thread_.join();
    ::close(listening_);
    ::close(wake_);
  }

  const QString& path() const { return path_; }
  bool listens() const { return listens_; }
  void setTree(const QByteArray& tree) {
    std::lock_guard lock(mutex_);
    tree_ = tree;
  }
  void setRefusing(bool refusing) { refusing_ = refusing; }
  // What the tree's question is answered with, as it comes, header and all, in place of the tree;
  // nothing to answer with the tree again.
  void setTreeAnswer(const QByteArray& raw) {
    std::lock_guard lock(mutex_);
    treeAnswer_ = raw;
  }
  void sendWindowEvent() { act(Action::event); }
  void endConnections() { act(Action::end); }
  void sendGarbage() { act(Action::garbage); }
  QStringList commands() const {
    std::lock_guard lock(mutex_);
    return commands_;
  }
  int connections() const { return connections_.load(); }

 private:
  enum class Action { none, event, end, garbage, stop };

  void act(Action action) {
    {
      std::lock_guard lock(mutex_);
      actions_.push_back(action);
    }
    (void)::eventfd_write(wake_, 1);
  }

  static QByteArray message(quint32 type, const QByteArray& payload) { return swayMessage(type, payload); }

  void serve() {
    std::vector<int> peers;
    std::vector<QByteArray> received;
    for (;;) {
      std::vector<pollfd> watched{{wake_, POLLIN, 0}, {listening_, POLLIN, 0}};
      for (const int peer : peers) watched.push_back({peer, POLLIN, 0});
      if (::poll(watched.data(), watched.size(), -1) < 0) continue;
      if (watched[0].revents != 0) {
        eventfd_t value = 0;
        (void)::eventfd_read(wake_, &value);
        std::vector<Action> actions;
        {
          std::lock_guard lock(mutex_);
          actions.swap(actions_);
        }
        for (const Action action : actions) {
          if (action == Action::stop) {
            for (const int peer : peers) ::close(peer);
            return;
          }
          for (const int peer : peers) {
            if (action == Action::event) write(peer, message(swaymessage::eventBit | 3u, R"({"change":"focus"})"));
            if (action == Action::garbage) write(peer, QByteArray("x3-ipc\0\0\0\0\0\0\0\0", 14));
            if (action == Action::end) ::close(peer);
          }
          if (action == Action::end) {
            peers.clear();
            received.clear();
          }
        }
        continue;
      }
      if (watched[1].revents != 0) {
        const int peer = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer >= 0) {
          peers.push_back(peer);
          received.emplace_back();
          ++connections_;
        }
      }
      for (size_t index = 2; index < watched.size(); ++index) {
        if (watched[index].revents == 0) continue;
        const size_t at = index - 2;
        char chunk[4096];
        const ssize_t got = ::read(peers[at], chunk, sizeof chunk);
        if (got <= 0) {
          ::close(peers[at]);
          peers.erase(peers.begin() + static_cast<long>(at));
          received.erase(received.begin() + static_cast<long>(at));
          break;
        }
        received[at].append(chunk, got);
        answer(peers[at], received[at]);
      }
    }
  }

  void answer(int peer, QByteArray& in) {
    while (in.size() >= swaymessage::headerSize) {
      quint32 length = 0;
      quint32 type = 0;
      std::memcpy(&length, in.constData() + 6, sizeof length);
      std::memcpy(&type, in.constData() + 10, sizeof type);
      if (in.size() < swaymessage::headerSize + length) return;
      const QByteArray payload = in.mid(swaymessage::headerSize, length);
      in.remove(0, swaymessage::headerSize + length);
      std::lock_guard lock(mutex_);
      if (type == swaymessage::getTree) write(peer, treeAnswer_.isEmpty() ? message(type, tree_) : treeAnswer_);
      if (type == swaymessage::subscribe) write(peer, message(type, R"({"success":true})"));
      if (type == swaymessage::runCommand) {
        commands_ << QString::fromUtf8(payload);
        write(peer, message(type, refusing_ ? R"([{"success":false,"error":"No matching node."}])" : R"([{"success":true}])"));
      }
    }
  }

  static void write(int peer, const QByteArray& bytes) {
    (void)::send(peer, bytes.constData(), static_cast<size_t>(bytes.size()), MSG_NOSIGNAL);
  }

  QTemporaryDir folder_;
  QString path_;
  int listening_ = -1;
  int wake_ = -1;
  bool listens_ = false;
  mutable std::mutex mutex_;
  QByteArray tree_;
  QByteArray treeAnswer_;
  QStringList commands_;
  std::vector<Action> actions_;
  std::atomic<int> connections_ = 0;
  std::atomic<bool> refusing_ = false;
  std::thread thread_;
};

QByteArray treeFocusing(qint64 focusedPid) {
  return QStringLiteral(R"({"type":"root","nodes":[{"type":"workspace","nodes":[)"
                        R"({"type":"con","pid":11,"app_id":"foot","focused":%1,"rect":{"x":0,"y":0,"width":640,"height":800}},)"
                        R"({"type":"con","pid":22,"app_id":"org.gnome.gedit","focused":%2,"rect":{"x":640,"y":0,"width":640,"height":800}}]}]})")
      .arg(focusedPid == 11 ? QStringLiteral("true") : QStringLiteral("false"),
           focusedPid == 22 ? QStringLiteral("true") : QStringLiteral("false"))
      .toUtf8();
}

std::optional<qint64> focusedIn(const SwayIpcWindowWatch& watch) {
  const auto windows = watch.windows();
  if (!windows) return std::nullopt;
  for (const auto& window : *windows) {
    if (window.focused) return window.processId;
  }
  return 0;
}

// The windows follow sway's events: the tree is asked for again after each, so an answer is the
// tree as it stood after the last event; commands go to sway in their order.
TEST(SwayIpcWindowWatch, FollowsSwaysEventsAndSendsCommands) {
  ScriptedSway sway;
  ASSERT_TRUE(sway.listens());
  sway.setTree(treeFocusing(11));
  SwayIpcWindowWatch watch(sway.path());
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return focusedIn(watch) == 11; }, followWaitMs));
  const auto windows = watch.windows();
  ASSERT_TRUE(windows.has_value());
  ASSERT_EQ(windows->size(), 2u);
  EXPECT_EQ((*windows)[1].applicationId, QStringLiteral("org.gnome.gedit"));
  EXPECT_EQ((*windows)[1].rect, QRect(640, 0, 640, 800));

  sway.setTree(treeFocusing(22));
  sway.sendWindowEvent();
  EXPECT_TRUE(pellumar::testing::waitUntil([&] { return focusedIn(watch) == 22; }, followWaitMs));

  watch.run(QStringLiteral("[pid=11] focus"));
  watch.run(QStringLiteral("[pid=22] focus"));
  EXPECT_TRUE(pellumar::testing::waitUntil([&] { return sway.commands().size() == 2; }, followWaitMs));
  EXPECT_EQ(sway.commands(), (QStringList{QStringLiteral("[pid=11] focus"), QStringLiteral("[pid=22] focus")}));
  EXPECT_EQ(sway.connections(), 1) << "one connection carries the events, the trees and the commands";
}

// A sway that goes, or sends what is not sway's, leaves the windows unknown, not as they were;
// the watch connects again and follows the tree it is then given.
TEST(SwayIpcWindowWatch, ASwayThatGoesOrSpeaksOtherwiseIsFoundAgain) {
  for (const bool garbage : {false, true}) {
    SCOPED_TRACE(garbage ? "an answer that is not sway's" : "sway's socket closed");
    ScriptedSway sway;
    ASSERT_TRUE(sway.listens());
    sway.setTree(treeFocusing(11));
    SwayIpcWindowWatch watch(sway.path());
    ASSERT_TRUE(pellumar::testing::waitUntil([&] { return focusedIn(watch) == 11; }, followWaitMs));
    sway.setTree(treeFocusing(22));
    if (garbage) {
      sway.sendGarbage();
    } else {
      sway.endConnections();
    }
    // No event tells of the new tree: only a new connection's first question finds it.
    EXPECT_TRUE(pellumar::testing::waitUntil([&] { return sway.connections() == 2; }, followWaitMs));
    EXPECT_TRUE(pellumar::testing::waitUntil([&] { return focusedIn(watch) == 22; }, followWaitMs));
  }
}

// What comes back over sway's socket is bounded and checked before it is believed: a length no
// answer can have, another magic, no JSON, or an answer that never comes whole leaves the windows
// unknown (never gigabytes held, never a caller kept waiting), and the watch finds sway's own
// answers again once they are back.
TEST(SwayIpcWindowWatch, ATreeAnswerThatIsNotSwaysLeavesTheWindowsUnknown) {
  struct Case {
    const char* name;
    QByteArray answer;
    // The watch gives the connection up, and makes another.
    bool connectsAgain;
  };
  const auto header = [](quint32 length) {
    QByteArray bytes("i3-ipc", 6);
    const quint32 type = swaymessage::getTree;
    bytes.append(reinterpret_cast<const char*>(&length), sizeof length);
    bytes.append(reinterpret_cast<const char*>(&type), sizeof type);
    return bytes;
  };
  const Case cases[] = {
      {"a false length", header(0xFFFFFFF0u), true},
      {"another magic", QByteArray("x3-ipc\0\0\0\0\0\0\0\0", 14), true},
      {"not JSON", header(3) + "abc", false},
      {"JSON that is no tree", header(2) + "[]", false},
      // The header claims a thousand bytes and ten come: the rest is waited for no longer than an
      // answer may take.
      {"an answer cut short", header(1000) + R"({"type":"r)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedSway sway;
    ASSERT_TRUE(sway.listens());
    sway.setTree(treeFocusing(11));
    SwayIpcWindowWatch watch(sway.path());
    ASSERT_TRUE(pellumar::testing::waitUntil([&] { return focusedIn(watch) == 11; }, followWaitMs));
    sway.setTreeAnswer(c.answer);
    sway.sendWindowEvent();
    EXPECT_TRUE(pellumar::testing::waitUntil([&] { return !watch.windows().has_value(); }, followWaitMs))
        << "the windows of the last tree are still believed";
    if (c.connectsAgain) {
      EXPECT_TRUE(pellumar::testing::waitUntil([&] { return sway.connections() >= 2; }, followWaitMs));
    }
    // sway's own answers again, on a new connection: the watch believes them.
    sway.setTreeAnswer({});
    sway.setTree(treeFocusing(22));
    sway.endConnections();
    EXPECT_TRUE(pellumar::testing::waitUntil([&] { return focusedIn(watch) == 22; }, followWaitMs));
  }
}

// A command asked while no sway listens is not sent to the sway that comes later: bringing a
// window forward long after it was asked would take the focus from where the user is.
TEST(SwayIpcWindowWatch, ACommandAskedWhileSwayIsAwayIsNotSentOnceItIsBack) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("sway-ipc.sock"));
  SwayIpcWindowWatch watch(path);
  EXPECT_EQ(watch.windows(), std::nullopt);
  watch.run(QStringLiteral("[pid=11] focus"));
  ScriptedSway sway(path);
  ASSERT_TRUE(sway.listens());
  sway.setTree(treeFocusing(11));
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return focusedIn(watch) == 11; }, followWaitMs));
  watch.run(QStringLiteral("[pid=22] focus"));
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return !sway.commands().isEmpty(); }, followWaitMs));
  EXPECT_EQ(sway.commands(), QStringList{QStringLiteral("[pid=22] focus")});
}

// The commands sway was given, one a line, as a failure shows them.
std::string linesOf(const QStringList& commands) { return commands.join(QLatin1Char('\n')).toStdString(); }

// A tree with one output and one terminal, focused, and with the overlay's window (this process's,
// by its title) floating on it when it is shown.
QByteArray treeWithOverlay(bool shown, qint64 terminalPid = 11) {
  const QString overlay = QStringLiteral(R"({"type":"floating_con","pid":%1,"name":"%2","focused":false,)"
                                         R"("rect":{"x":430,"y":378,"width":420,"height":44}})")
                              .arg(QCoreApplication::applicationPid())
                              .arg(QString::fromLatin1(overlayWindowTitle));
  return QStringLiteral(R"({"type":"root","nodes":[{"type":"output","name":"__i3","rect":{"x":0,"y":0,"width":1280,"height":800}},)"
                        R"({"type":"output","name":"HEADLESS-1","rect":{"x":0,"y":0,"width":1280,"height":800},)"
                        R"("nodes":[{"type":"workspace","nodes":[)"
                        R"({"type":"con","pid":%2,"app_id":"foot","focused":true,"rect":{"x":0,"y":0,"width":1280,"height":800}}],)"
                        R"("floating_nodes":[%1]}]}]})")
      .arg(shown ? overlay : QString())
      .arg(terminalPid)
      .toUtf8();
}

QString overlayRules() {
  return QStringLiteral(R"(no_focus [pid=%1 title="^%2$"]; for_window [pid=%1 title="^%2$"] "floating enable, sticky enable, border none")")
      .arg(QCoreApplication::applicationPid())
      .arg(QString::fromLatin1(overlayWindowTitle));
}

QString overlayMovedTo(int x, int y) {
  return QStringLiteral(R"([pid=%1 title="^%2$"] move absolute position %3 px %4 px)")
      .arg(QCoreApplication::applicationPid())
      .arg(QString::fromLatin1(overlayWindowTitle))
      .arg(x)
      .arg(y);
}

// The overlay's placement over sway: its window rules reach sway before any move, and of the
// places asked before its window is in sway's tree only the newest is sent, once it is there.
TEST(SwayIpcWindowWatch, TheOverlaysRulesComeFirstAndOnlyItsNewestPlace) {
  ScriptedSway sway;
  ASSERT_TRUE(sway.listens());
  sway.setTree(treeWithOverlay(false));
  SwaySocketNamed named(sway.path());
  auto desktop = makeWaylandOverlayDesktop();
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return !sway.commands().isEmpty(); }, followWaitMs));
  desktop->placeWindow(1, QRect(10, 8, 420, 44));
  desktop->placeWindow(1, QRect(20, 8, 420, 44));
  desktop->placeWindow(1, QRect(430, 8, 420, 44));
  sway.setTree(treeWithOverlay(true));
  sway.sendWindowEvent();
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return sway.commands().contains(overlayMovedTo(430, 8)); }, followWaitMs))
      << linesOf(sway.commands());
  EXPECT_EQ(linesOf(sway.commands()), linesOf({overlayRules(), overlayMovedTo(430, 8)}));
}

// A sway that goes and comes back has lost the rules the overlay gave it: the overlay's next window
// would tile and take the focus. It gets them again on the new connection, before the next place,
// and a place sway has already taken is not sent again.
TEST(SwayIpcWindowWatch, ASwayThatComesBackGetsTheOverlaysRulesAgain) {
  ScriptedSway sway;
  ASSERT_TRUE(sway.listens());
  sway.setTree(treeWithOverlay(true));
  SwaySocketNamed named(sway.path());
  auto desktop = makeWaylandOverlayDesktop();
  desktop->placeWindow(1, QRect(430, 8, 420, 44));
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return sway.commands().size() == 2; }, followWaitMs));
  sway.endConnections();
  EXPECT_TRUE(pellumar::testing::waitUntil([&] { return sway.commands().size() == 3; }, followWaitMs))
      << "sway never had the rules again";
  desktop->placeWindow(1, QRect(430, 16, 420, 44));
  EXPECT_TRUE(pellumar::testing::waitUntil([&] { return sway.commands().size() == 4; }, followWaitMs));
  EXPECT_EQ(linesOf(sway.commands()),
            linesOf({overlayRules(), overlayMovedTo(430, 8), overlayRules(), overlayMovedTo(430, 16)}));
}

// A move sway refuses (its tree showed the window a moment before it could be found) is made again
// from the next tree, and once sway has taken it, no later tree sends it again. The inserter's
// questions and commands share the overlay's connection.
TEST(SwayIpcWindowWatch, AMoveSwayRefusedIsMadeAgainFromTheNextTreeAndOnlyUntilTaken) {
  ScriptedSway sway;
  ASSERT_TRUE(sway.listens());
  sway.setTree(treeWithOverlay(true));
  sway.setRefusing(true);
  SwaySocketNamed named(sway.path());
  auto desktop = makeWaylandOverlayDesktop();
  auto windows = makeWaylandTargetWindow();
  desktop->placeWindow(1, QRect(430, 8, 420, 44));
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return sway.commands().size() == 2; }, followWaitMs));
  sway.setRefusing(false);
  sway.sendWindowEvent();
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return sway.commands().size() == 3; }, followWaitMs))
      << linesOf(sway.commands());
  // One more tree that shows the overlay, told apart by its focus; then two commands of the
  // inserter's: the second is asked after the watch has made whatever it makes of that tree, so a
  // move sent again would come before it.
  sway.setTree(treeWithOverlay(true, 33));
  sway.sendWindowEvent();
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return windows->frontmostProcess() == 33; }, followWaitMs));
  windows->requestActivation(11);
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return sway.commands().size() >= 4; }, followWaitMs));
  windows->requestActivation(22);
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return sway.commands().size() >= 5; }, followWaitMs));
  EXPECT_EQ(linesOf(sway.commands()),
            linesOf({overlayRules(), overlayMovedTo(430, 8), overlayMovedTo(430, 8), QStringLiteral("[pid=11] focus"),
                     QStringLiteral("[pid=22] focus")}));
  EXPECT_EQ(sway.connections(), 1) << "the inserter and the overlay share one connection to sway";
}

}  // namespace
}  // namespace pellumar::platform::wayland
