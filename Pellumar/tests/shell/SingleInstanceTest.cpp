#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <sys/resource.h>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "pellumar/app/shell/SingleInstance.h"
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

}  // namespace
}  // namespace pellumar::app
