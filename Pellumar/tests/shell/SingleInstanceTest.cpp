#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "flow/commandline/SingleInstance.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fixtures/ChildProcess.h"

namespace pellumar::app {
namespace {

using namespace std::chrono_literals;

// The running instance in a process of its own with only `spare` descriptors left once it listens
// (RLIMIT_NOFILE lowered, never raised): it prints "listening", then each link it receives and
// each line it logs (stderr is the test's own).
PELLUMAR_TEST_CHILD(serveLinksWithFewDescriptors, [](const QStringList& arguments) {
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
    std::printf("log: %s\n", qPrintable(message));
    std::fflush(stdout);
  });
  SingleInstance instance(arguments.value(0));
  if (!instance.listen()) return 3;
  // A sanitizer checks a call through an object pointer by reading the object's type, the first
  // time for each type, with a pipe of its own; once no descriptor is left it cannot make one and
  // reports the object as broken. One link served while descriptors remain makes those first
  // checks then; the sanitizer keeps their outcome.
  bool servedFirst = false;
  const auto first = QObject::connect(&instance, &SingleInstance::linkReceived, [&] { servedFirst = true; });
  if (!SingleInstance::sendToRunningInstance(arguments.value(0), {QStringLiteral("pellumar://first")})) return 5;
  QDeadlineTimer deadline(10000);
  while (!(servedFirst && instance.openConnections() == 0) && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  QObject::disconnect(first);
  if (!servedFirst) return 5;
  const auto open = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot).size();
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 4;
  limit.rlim_cur = std::min<rlim_t>(limit.rlim_cur, static_cast<rlim_t>(open + arguments.value(1).toInt()));
  if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) return 4;
  QObject::connect(&instance, &SingleInstance::linkReceived, [](const QString& link) {
    std::printf("%s\n", qPrintable(link));
    std::fflush(stdout);
  });
  std::printf("listening\n");
  std::fflush(stdout);
  return QCoreApplication::exec();
});

// A start of the application as main() makes it: it either becomes the running instance, says
// "instance" and prints each message it receives until it is ended, or hands its message over,
// says "handed" and ends. It starts once the file named third exists.
PELLUMAR_TEST_CHILD(startOrHandOver, [](const QStringList& arguments) {
  // All starts go at one moment, once the test has seen every process up: the moment a user's
  // double click and an autostart share.
  std::printf("ready\n");
  std::fflush(stdout);
  const QByteArray go = QFile::encodeName(arguments.value(2));
  QDeadlineTimer wait(30'000);
  while (::access(go.constData(), F_OK) != 0 && !wait.hasExpired()) ::usleep(200);
  auto start = SingleInstance::startOrHandOver(arguments.value(0), {SingleInstance::commandPrefix + arguments.value(1)});
  if (start.handedOver) {
    std::printf("handed\n");
    return 0;
  }
  if (!start.instance) return 3;
  QObject::connect(start.instance.get(), &SingleInstance::commandReceived, [](const QString& command) {
    std::printf("received %s\n", qPrintable(command));
    std::fflush(stdout);
  });
  std::printf("instance\n");
  std::fflush(stdout);
  return QCoreApplication::exec();
});

// A running instance of another user: the process gives up root for "nobody" and listens in a
// folder of that user's.
PELLUMAR_TEST_CHILD(listenAsAnotherUser, [](const QStringList& arguments) {
  if (::setgid(65534) != 0 || ::setuid(65534) != 0) return 4;
  SingleInstance instance(arguments.value(0));
  if (!instance.listen()) return 3;
  std::printf("listening\n");
  std::fflush(stdout);
  return QCoreApplication::exec();
});

long long stillConnected(const std::vector<std::unique_ptr<QLocalSocket>>& sockets) {
  return std::count_if(sockets.begin(), sockets.end(),
                       [](const auto& socket) { return socket->state() != QLocalSocket::UnconnectedState; });
}

// Idle connections hold descriptors: however many a local program opens and leaves open, the
// instance keeps a bounded number for a short time, and a link sent afterwards arrives. Where
// even the bound is more than the process has left, a failed accept closes the server, and it
// listens again.
TEST(SingleInstance, AFloodOfIdleConnectionsLeavesItReceivingLinks) {
  struct Case {
    const char* name;
    int spareDescriptors;
    bool listensAgain;
  };
  for (const Case& c : {Case{"descriptors to spare", 200, false}, Case{"fewer descriptors than the bound", 6, true}}) {
    SCOPED_TRACE(c.name);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("links"));
    QProcess server;
    testing::startChild(server, QStringLiteral("serveLinksWithFewDescriptors"), {path, QString::number(c.spareDescriptors)});
    ASSERT_TRUE(server.waitForReadyRead(10000)) << server.readAllStandardError().toStdString();
    ASSERT_EQ(server.readLine().trimmed(), QByteArray("listening"));

    std::vector<std::unique_ptr<QLocalSocket>> flood;
    for (int index = 0; index < 1100; ++index) {
      flood.push_back(std::make_unique<QLocalSocket>());
      flood.back()->connectToServer(path);
    }
    // Every connection the flood made is closed by the instance within a short time.
    EXPECT_TRUE(testing::waitUntil([&] { return stillConnected(flood) == 0; }, 30000))
        << stillConnected(flood) << " connections still open";

    QByteArray received;
    const bool arrived = testing::waitUntil(
        [&] {
          SingleInstance::sendToRunningInstance(path, {QStringLiteral("pellumar://start")});
          server.waitForReadyRead(500);
          received += server.readAllStandardOutput();
          return received.contains("pellumar://start");
        },
        10000);
    EXPECT_TRUE(QFileInfo::exists(path)) << "the socket is gone";
    server.kill();
    server.waitForFinished(5000);
    received += server.readAllStandardOutput();
    EXPECT_TRUE(arrived) << "no link arrived after the flood\n" << received.toStdString();
    EXPECT_EQ(received.contains("listening again"), c.listensAgain) << received.toStdString();
  }
}

TEST(SingleInstance, KeepsABoundedNumberOfConnectionsForAShortTime) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("links"));
  SingleInstance instance(path, nullptr, 300ms);
  ASSERT_TRUE(instance.listen());
  QStringList received;
  QObject::connect(&instance, &SingleInstance::linkReceived, [&](const QString& link) { received << link; });

  std::vector<std::unique_ptr<QLocalSocket>> idle;
  for (int index = 0; index < SingleInstance::maximumConnections + 4; ++index) {
    idle.push_back(std::make_unique<QLocalSocket>());
    idle.back()->connectToServer(path);
  }
  // The newest stay; each that came over the bound closed the oldest.
  ASSERT_TRUE(testing::waitUntil([&] { return stillConnected(idle) == SingleInstance::maximumConnections; }, 30'000))
      << stillConnected(idle);
  EXPECT_LE(instance.openConnections(), SingleInstance::maximumConnections);
  for (int index = 0; index < 4; ++index) EXPECT_EQ(idle[index]->state(), QLocalSocket::UnconnectedState) << index;

  // A sender that writes at once is served however many idle ones are open.
  QLocalSocket sender;
  sender.connectToServer(path);
  ASSERT_TRUE(sender.waitForConnected(1000));
  sender.write("pellumar://toggle\n");
  ASSERT_TRUE(testing::waitUntil([&] { return received == QStringList{QStringLiteral("pellumar://toggle")}; }, 30'000));

  // Whatever they sent, connections are closed after the timeout.
  EXPECT_TRUE(testing::waitUntil([&] { return stillConnected(idle) == 0 && instance.openConnections() == 0; }, 30'000))
      << stillConnected(idle) << " still open";
}

// The command-line program's commands (`pellumar toggle`) reach the running instance, which
// answers each: the sender knows it was taken.
TEST(SingleInstance, ACommandReachesTheRunningInstanceAndIsAnswered) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("links"));
  SingleInstance instance(path);
  ASSERT_TRUE(instance.listen());
  QStringList commands;
  QStringList links;
  QObject::connect(&instance, &SingleInstance::commandReceived, [&](const QString& command) { commands << command; });
  QObject::connect(&instance, &SingleInstance::linkReceived, [&](const QString& link) { links << link; });
  for (const char* command : {"start", "stop", "toggle", "cancel", "edit-selection"}) {
    SingleInstance::CommandOutcome outcome;
    std::atomic<bool> done{false};
    std::thread sender([&] {
      outcome = SingleInstance::sendCommand(path, QString::fromLatin1(command));
      done = true;
    });
    const bool answered = testing::waitUntil([&] { return done.load(); }, 30'000);
    sender.join();
    ASSERT_TRUE(answered);
    EXPECT_EQ(outcome.delivery, SingleInstance::CommandDelivery::delivered) << command << ": " << qPrintable(outcome.reason);
    EXPECT_EQ(commands.value(commands.size() - 1), QString::fromLatin1(command));
  }
  EXPECT_EQ(commands.size(), 5);
  EXPECT_TRUE(links.isEmpty()) << "a command is no link";
}

// A command whose handling outlasts the sender's wait (a dictation's start on a busy machine) was
// still taken: the sender hears so, rather than "did not answer" for a command carried out.
TEST(SingleInstance, ACommandIsAnsweredAsTakenWhileItsHandlerStillRuns) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("links"));
  SingleInstance instance(path);
  ASSERT_TRUE(instance.listen());
  std::atomic<bool> done{false};
  bool senderEndedDuringTheHandler = false;
  QObject::connect(&instance, &SingleInstance::commandReceived, [&](const QString&) {
    senderEndedDuringTheHandler = testing::waitUntil([&] { return done.load(); }, 30'000);
  });
  SingleInstance::CommandOutcome outcome;
  std::thread sender([&] {
    outcome = SingleInstance::sendCommand(path, QStringLiteral("start"), std::chrono::milliseconds(2'000));
    done = true;
  });
  const bool answered = testing::waitUntil([&] { return done.load(); }, 30'000);
  sender.join();
  ASSERT_TRUE(answered);
  EXPECT_TRUE(senderEndedDuringTheHandler);
  EXPECT_EQ(outcome.delivery, SingleInstance::CommandDelivery::delivered) << qPrintable(outcome.reason);
}

// A program at the socket that answers a command with something other than a short line: it
// takes the command, writes `reply` (`times` over), then holds the connection until the sender
// goes. Counts what it managed to write.
class HostileReplier {
 public:
  HostileReplier(const QString& path, QByteArray reply, int times) {
    listening_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    std::memcpy(address.sun_path, encoded.constData(), std::min<size_t>(encoded.size(), sizeof address.sun_path - 1));
    ready_ = listening_ >= 0 && ::bind(listening_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
             ::listen(listening_, 1) == 0;
    if (!ready_) return;
    thread_ = std::thread([this, reply = std::move(reply), times] {
      const int peer = ::accept(listening_, nullptr, nullptr);
      if (peer < 0) return;
      char byte = 0;
      while (::recv(peer, &byte, 1, 0) == 1 && byte != '\n') {
      }
      for (int i = 0; i < times; ++i) {
        const ssize_t sent = ::send(peer, reply.constData(), static_cast<size_t>(reply.size()), MSG_NOSIGNAL);
        if (sent <= 0) break;
        written_ += sent;
        if (sent < reply.size()) break;
      }
      // Held open: only the sender's end lets it go.
      while (::recv(peer, &byte, 1, 0) > 0) {
      }
      ::close(peer);
    });
  }
  ~HostileReplier() {
    if (thread_.joinable()) thread_.join();
    if (listening_ >= 0) ::close(listening_);
  }
  bool ready() const { return ready_; }
  qint64 written() const { return written_.load(); }

 private:
  int listening_ = -1;
  bool ready_ = false;
  std::atomic<qint64> written_{0};
  std::thread thread_;
};

// The sender keeps a short line of the reply at most: a longer line, bytes that never end a line,
// and a flood are refused as unreadable (no mere silence), with nothing read past the limit.
TEST(SingleInstance, AReplyThatIsNotAShortLineIsRefusedAsUnreadable) {
  struct Case {
    const char* name;
    QByteArray reply;
    int times;
    SingleInstance::CommandDelivery delivery;
    const char* says;
  };
  const QByteArray chunk(64 * 1024, 'x');
  const Case cases[] = {
      {"the short reply", "ok\n", 1, SingleInstance::CommandDelivery::delivered, ""},
      {"an over-long line", QByteArray(4096, 'o') + '\n', 1, SingleInstance::CommandDelivery::unanswered,
       "could not be read"},
      {"bytes without a newline", QByteArray(200, 'o'), 1, SingleInstance::CommandDelivery::unanswered,
       "could not be read"},
      {"a huge burst", chunk, 4096, SingleInstance::CommandDelivery::unanswered, "could not be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("links"));
    HostileReplier replier(path, c.reply, c.times);
    ASSERT_TRUE(replier.ready());
    const auto outcome = SingleInstance::sendCommand(path, QStringLiteral("toggle"), 5s);
    EXPECT_EQ(outcome.delivery, c.delivery) << qPrintable(outcome.reason);
    EXPECT_TRUE(outcome.reason.contains(QString::fromUtf8(c.says))) << qPrintable(outcome.reason);
    if (c.times > 1) {
      // What the socket's own buffers hold is all that leaves the writer once the sender stops reading.
      EXPECT_LT(replier.written(), qint64(8) << 20) << "the sender stopped reading at its limit";
    }
  }
}

// What the command-line program meets instead of a running instance: nothing there and a socket
// nobody serves are "not running"; a plain file and another user's instance are refused, and
// nothing is sent to them.
TEST(SingleInstance, ACommandWithoutTheUsersRunningInstanceSaysWhy) {
  QTemporaryDir folder;
  struct Case {
    const char* name;
    std::function<QString()> plant;
    SingleInstance::CommandDelivery delivery;
    const char* says;
  };
  std::unique_ptr<QProcess> otherUser;
  const Case cases[] = {
      {"nothing at the path", [&] { return folder.filePath(QStringLiteral("none")); },
       SingleInstance::CommandDelivery::notRunning, "Pellumar is not running"},
      {"a socket left behind",
       [&] {
         const QString path = folder.filePath(QStringLiteral("left"));
         // Bound and closed without removing its file, as a crash leaves it.
         const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         const QByteArray encoded = QFile::encodeName(path);
         std::memcpy(address.sun_path, encoded.constData(), std::min<size_t>(encoded.size(), sizeof address.sun_path - 1));
         const bool bound = ::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
         ::close(descriptor);
         return bound ? path : QString();
       },
       SingleInstance::CommandDelivery::notRunning, "Pellumar is not running"},
      {"a plain file",
       [&] {
         const QString path = folder.filePath(QStringLiteral("plain"));
         QFile file(path);
         if (file.open(QIODevice::WriteOnly)) file.write("not a socket");
         return path;
       },
       SingleInstance::CommandDelivery::refused, "is not Pellumar's socket"},
      {"another user's instance",
       [&] {
         const QString theirs = folder.filePath(QStringLiteral("theirs"));
         ::mkdir(QFile::encodeName(theirs).constData(), 0700);
         if (::chown(QFile::encodeName(theirs).constData(), 65534, 65534) != 0) return QString();
         ::chmod(QFile::encodeName(folder.path()).constData(), 0711);
         const QString path = theirs + QStringLiteral("/links");
         otherUser = std::make_unique<QProcess>();
         testing::startChild(*otherUser, QStringLiteral("listenAsAnotherUser"), {path});
         if (!otherUser->waitForReadyRead(10000) || otherUser->readLine().trimmed() != "listening") return QString();
         return path;
       },
       SingleInstance::CommandDelivery::refused, "runs as another user"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (QByteArray(c.name) == "another user's instance" && ::getuid() != 0) {
      // Only root can be another user here; the peer check itself is the same for every path.
      continue;
    }
    const QString path = c.plant();
    ASSERT_FALSE(path.isEmpty()) << "could not plant it";
    const auto outcome = SingleInstance::sendCommand(path, QStringLiteral("toggle"), 3s);
    EXPECT_EQ(outcome.delivery, c.delivery) << qPrintable(outcome.reason);
    EXPECT_TRUE(outcome.reason.contains(QString::fromUtf8(c.says))) << qPrintable(outcome.reason);
  }
  if (otherUser) {
    otherUser->kill();
    otherUser->waitForFinished(5000);
  }
  QFile plain(folder.filePath(QStringLiteral("plain")));
  ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
  EXPECT_EQ(plain.readAll(), QByteArray("not a socket")) << "the file is left as it was";
}

// Binding the socket replaces whatever is at its path, a live socket too: starts at the same
// moment must take turns, or two of them run. Ten at once leave one instance, which every other
// start handed its message to.
TEST(SingleInstance, TenStartsAtOnceLeaveOneInstance) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("links"));
  constexpr int starts = 10;
  std::vector<std::unique_ptr<QProcess>> processes;
  const QString go = folder.filePath(QStringLiteral("go"));
  for (int index = 0; index < starts; ++index) {
    processes.push_back(std::make_unique<QProcess>());
    testing::startChild(*processes.back(), QStringLiteral("startOrHandOver"),
                        {path, QStringLiteral("start-%1").arg(index), go});
  }
  for (auto& process : processes) {
    ASSERT_TRUE(process->waitForReadyRead(30'000)) << process->readAllStandardError().toStdString();
    ASSERT_EQ(process->readLine().trimmed(), QByteArray("ready"));
  }
  ASSERT_TRUE(QFile(go).open(QIODevice::WriteOnly));
  QProcess* instance = nullptr;
  int handed = 0;
  QByteArray instanceOutput;
  // Every start but one ends once it has handed over; the one left is the instance.
  const bool settled = testing::waitUntil(
      [&] {
        handed = 0;
        int running = 0;
        for (auto& process : processes) {
          if (process->state() == QProcess::NotRunning) {
            if (process->exitCode() == 0) ++handed;
          } else {
            ++running;
          }
        }
        return handed + running == starts && running <= 1 && handed == starts - 1;
      },
      60'000);
  int instances = 0;
  for (auto& process : processes) {
    if (process->state() != QProcess::NotRunning) {
      instance = process.get();
      ++instances;
    } else {
      const QByteArray out = process->readAllStandardOutput();
      EXPECT_TRUE(out.startsWith("handed")) << out.toStdString();
    }
  }
  EXPECT_TRUE(settled) << handed << " handed over";
  ASSERT_EQ(instances, 1);
  // Each of the nine messages reached the one instance.
  EXPECT_TRUE(testing::waitUntil(
      [&] {
        instance->waitForReadyRead(100);
        instanceOutput += instance->readAllStandardOutput();
        return instanceOutput.count("received start-") == starts - 1;
      },
      30'000))
      << instanceOutput.toStdString();
  EXPECT_TRUE(instanceOutput.startsWith("instance")) << instanceOutput.toStdString();
  instance->kill();
  instance->waitForFinished(5000);
}

}  // namespace
}  // namespace pellumar::app
