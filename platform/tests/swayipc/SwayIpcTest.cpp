#include <gtest/gtest.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <cstring>
#include <string>

#include "wayland/SwayIpc.h"

namespace pellumar::platform::wayland {
namespace {

// A socket that answers any request with the given bytes, on a thread of its own (the client's
// calls wait on their socket).
class AnsweringSocket final : public QThread {
 public:
  AnsweringSocket(QString path, QByteArray answer) : path_(std::move(path)), answer_(std::move(answer)) {}
  bool listening() const { return listening_.load(); }

 protected:
  void run() override {
    QLocalServer server;
    listening_ = server.listen(path_);
    if (!listening_ || !server.waitForNewConnection(10000)) return;
    QLocalSocket* peer = server.nextPendingConnection();
    peer->waitForReadyRead(10000);
    peer->readAll();
    peer->write(answer_);
    peer->waitForBytesWritten(10000);
    // Keeps the connection open, as a stuck peer would, until the client has given up.
    peer->waitForDisconnected(10000);
  }

 private:
  QString path_;
  QByteArray answer_;
  std::atomic<bool> listening_{false};
};

QByteArray swayHeader(quint32 length, quint32 type) {
  QByteArray bytes("i3-ipc", 6);
  bytes.append(reinterpret_cast<const char*>(&length), sizeof length);
  bytes.append(reinterpret_cast<const char*>(&type), sizeof type);
  return bytes;
}

// What comes back over sway's socket is bounded and checked before it is believed: a length no
// answer can have, another magic or no JSON is an error, never gigabytes held or a hang.
TEST(SwayIpc, AnAnswerThatIsNotSwaysIsRefused) {
  struct Case {
    const char* name;
    QByteArray answer;
    bool succeeds;
    // Refused for what it is, at once, not after waiting for bytes that never come.
    const char* refusalSays;
  };
  const Case cases[] = {
      {"a false length", swayHeader(0xFFFFFFF0u, 0), false, "claims"},
      {"another magic", QByteArray("x3-ipc\0\0\0\0\0\0\0\0", 14), false, "something else"},
      {"not JSON", swayHeader(3, 0) + "abc", false, "not JSON"},
      {"sway's answer", swayHeader(18, 0) + R"([{"success":true}])", true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("sway-ipc.sock"));
    AnsweringSocket sway(path, c.answer);
    sway.start();
    for (int i = 0; i < 500 && !sway.listening(); ++i) QThread::msleep(10);
    ASSERT_TRUE(sway.listening());
    const auto ran = SwayIpc(path).run(QStringLiteral("nop"));
    EXPECT_EQ(static_cast<bool>(ran), c.succeeds) << (ran ? std::string() : ran.error().toStdString());
    if (c.succeeds && ran) {
      EXPECT_TRUE(ran.value());
    }
    if (!ran) {
      EXPECT_TRUE(ran.error().contains(QLatin1String(c.refusalSays))) << ran.error().toStdString();
    }
    sway.wait();
  }
}

}  // namespace
}  // namespace pellumar::platform::wayland
