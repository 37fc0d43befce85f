#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <cstring>
#include <string>

#include "wayland/SwayIpc.h"
#include "wayland/SwayLayout.h"
#include "pellumar/testing/WaitFor.h"

namespace pellumar::platform::wayland {
namespace {

// A socket that answers any request with the given bytes, on a thread of its own (the client's
// calls wait on their socket); all at once, or a byte at a time with a pause after each, as a
// peer that means to hold its caller would.
class AnsweringSocket final : public QThread {
 public:
  AnsweringSocket(QString path, QByteArray answer, int pauseMilliseconds = 0)
      : path_(std::move(path)), answer_(std::move(answer)), pauseMilliseconds_(pauseMilliseconds) {}
  bool listening() const { return listening_.load(); }

 protected:
  void run() override {
    QLocalServer server;
    listening_ = server.listen(path_);
    if (!listening_ || !server.waitForNewConnection(10000)) return;
    QLocalSocket* peer = server.nextPendingConnection();
    peer->waitForReadyRead(10000);
    peer->readAll();
    if (pauseMilliseconds_ == 0) {
      peer->write(answer_);
      peer->waitForBytesWritten(10000);
    }
    for (qsizetype sent = 0; pauseMilliseconds_ > 0 && sent < answer_.size(); ++sent) {
      if (peer->state() != QLocalSocket::ConnectedState) return;
      peer->write(answer_.mid(sent, 1));
      peer->waitForBytesWritten(10000);
      QThread::msleep(static_cast<unsigned long>(pauseMilliseconds_));
      // Notices that the client has gone.
      peer->waitForReadyRead(0);
    }
    // Keeps the connection open, as a stuck peer would, until the client has given up.
    peer->waitForDisconnected(10000);
  }

 private:
  QString path_;
  QByteArray answer_;
  int pauseMilliseconds_ = 0;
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
    // Sent a byte at a time, with this pause after each.
    int pauseMilliseconds = 0;
  };
  const QByteArray success = swayHeader(18, 0) + R"([{"success":true}])";
  const Case cases[] = {
      {"a false length", swayHeader(0xFFFFFFF0u, 0), false, "claims"},
      {"another magic", QByteArray("x3-ipc\0\0\0\0\0\0\0\0", 14), false, "something else"},
      {"not JSON", swayHeader(3, 0) + "abc", false, "not JSON"},
      {"sway's answer", success, true, ""},
      // 32 bytes 150 ms apart: each comes well within a wait for the next, the whole takes 4.8 s.
      {"sway's answer, a byte now and then", success, false, "did not answer", 150},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("sway-ipc.sock"));
    AnsweringSocket sway(path, c.answer, c.pauseMilliseconds);
    sway.start();
    ASSERT_TRUE(pellumar::testing::waitUntil([&] { return sway.listening(); }, 30'000));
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

// The outputs sway lays out, in its logical pixels: an output that is off has no place, and an
// answer that is no list gives none.
TEST(SwayIpc, TheOutputsAreTheActiveOnesWithTheirLogicalRectangles) {
  const QByteArray outputs = R"([{"name":"HEADLESS-1","active":true,"scale":2.0,"rect":{"x":0,"y":0,"width":640,"height":400}},)"
                             R"({"name":"HEADLESS-2","active":false,"rect":{"x":0,"y":0,"width":0,"height":0}},)"
                             R"({"name":"HEADLESS-3","active":true,"rect":{"x":640,"y":0,"width":1280,"height":800}}])";
  struct Case {
    const char* name;
    QByteArray answer;
    std::vector<SwayOutput> expected;
  };
  const Case cases[] = {
      {"two active, one off", outputs,
       {{QStringLiteral("HEADLESS-1"), QRect(0, 0, 640, 400)}, {QStringLiteral("HEADLESS-3"), QRect(640, 0, 1280, 800)}}},
      {"not a list", QByteArray(R"({"success":true})"), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("sway-ipc.sock"));
    AnsweringSocket sway(path, swayHeader(quint32(c.answer.size()), 3) + c.answer);
    sway.start();
    ASSERT_TRUE(pellumar::testing::waitUntil([&] { return sway.listening(); }, 30'000));
    const auto found = SwayIpc(path).outputs();
    ASSERT_TRUE(found) << found.error().toStdString();
    ASSERT_EQ(found->size(), c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ((*found)[i].name, c.expected[i].name);
      EXPECT_EQ((*found)[i].rect, c.expected[i].rect);
    }
    sway.wait();
  }
}

// A tree tells what the requests for the windows and the outputs tell, so that the watch's last
// tree answers both: the outputs where sway lays them out, without the scratchpad's, which no
// screen shows, and each window with the title sway's criteria match.
TEST(SwayIpc, ATreeTellsTheOutputsAndTheWindowsTitles) {
  const QByteArray tree =
      R"({"type":"root","nodes":[{"type":"output","name":"__i3","rect":{"x":0,"y":0,"width":1920,"height":800},)"
      R"("nodes":[{"type":"workspace","name":"__i3_scratch","nodes":[]}]},)"
      R"({"type":"output","name":"HEADLESS-1","rect":{"x":0,"y":0,"width":640,"height":400},"nodes":[)"
      R"({"type":"workspace","nodes":[{"type":"con","pid":11,"name":"~ - foot","focused":true,)"
      R"("rect":{"x":0,"y":0,"width":640,"height":400}}]}]},)"
      R"({"type":"output","name":"HEADLESS-2","rect":{"x":640,"y":0,"width":1280,"height":800},"nodes":[)"
      R"({"type":"workspace","nodes":[],"floating_nodes":[{"type":"floating_con","pid":22,"name":"Pellumar overlay",)"
      R"("rect":{"x":1070,"y":8,"width":420,"height":44}}]}]}]})";
  const SwayTree read = swayTreeFrom(QJsonDocument::fromJson(tree).object());
  ASSERT_EQ(read.outputs.size(), 2u);
  EXPECT_EQ(read.outputs[0].name, QStringLiteral("HEADLESS-1"));
  EXPECT_EQ(read.outputs[0].rect, QRect(0, 0, 640, 400));
  EXPECT_EQ(read.outputs[1].name, QStringLiteral("HEADLESS-2"));
  EXPECT_EQ(read.outputs[1].rect, QRect(640, 0, 1280, 800));
  ASSERT_EQ(read.windows.size(), 2u);
  EXPECT_EQ(read.windows[0].title, QStringLiteral("~ - foot"));
  EXPECT_TRUE(read.windows[0].focused);
  EXPECT_EQ(read.windows[1].title, QStringLiteral("Pellumar overlay"));
  EXPECT_EQ(read.windows[1].rect, QRect(1070, 8, 420, 44));
}

// A point of Qt's layout in sway's: scaled by the output's logical size over the screen's about
// the screen's top-left, which Qt keeps where the output has it; the output found by the
// screen's name, or the only one; none to guess from among several.
TEST(SwayLayout, AQtPointLandsWhereSwayLaysOutItsOutput) {
  const std::vector<SwayOutput> two{{QStringLiteral("HEADLESS-1"), QRect(0, 0, 1280, 800)},
                                    {QStringLiteral("HEADLESS-2"), QRect(1280, 0, 1280, 800)}};
  const std::vector<SwayOutput> one{{QStringLiteral("HEADLESS-1"), QRect(0, 0, 1280, 800)}};
  struct Case {
    const char* name;
    QPoint point;
    QtScreenArea screen;
    std::vector<SwayOutput> outputs;
    std::optional<QPoint> expected;
  };
  const Case cases[] = {
      {"scale 1", {430, 8}, {QStringLiteral("HEADLESS-1"), QRect(0, 0, 1280, 800)}, one, QPoint(430, 8)},
      {"QT_SCALE_FACTOR=2", {110, 8}, {QStringLiteral("HEADLESS-1"), QRect(0, 0, 640, 400)}, one, QPoint(220, 16)},
      {"QT_SCALE_FACTOR=1.5", {217, 8}, {QStringLiteral("HEADLESS-1"), QRect(0, 0, 853, 533)}, one, QPoint(326, 12)},
      {"the second output at scale 2", {1390, 8}, {QStringLiteral("HEADLESS-2"), QRect(1280, 0, 640, 400)}, two,
       QPoint(1500, 16)},
      {"the only output, by another name", {110, 8}, {QStringLiteral("eDP-1"), QRect(0, 0, 640, 400)}, one, QPoint(220, 16)},
      {"an unknown name among several", {110, 8}, {QStringLiteral("eDP-1"), QRect(0, 0, 640, 400)}, two, std::nullopt},
      {"no outputs", {110, 8}, {QStringLiteral("HEADLESS-1"), QRect(0, 0, 640, 400)}, {}, std::nullopt},
      {"an empty screen", {110, 8}, {QStringLiteral("HEADLESS-1"), QRect()}, one, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(swayLayoutPosition(c.point, c.screen, c.outputs), c.expected);
  }
}

// A window of sway's layout in Qt's, on the screen of the output that holds its centre: where the
// overlay finds the output the user works on.
TEST(SwayLayout, AWindowOfSwaysLayoutLandsOnItsOutputsScreen) {
  const std::vector<SwayOutput> two{{QStringLiteral("HEADLESS-1"), QRect(0, 0, 1280, 800)},
                                    {QStringLiteral("HEADLESS-2"), QRect(1280, 0, 1280, 800)}};
  const std::vector<QtScreenArea> unscaled{{QStringLiteral("HEADLESS-1"), QRect(0, 0, 1280, 800)},
                                           {QStringLiteral("HEADLESS-2"), QRect(1280, 0, 1280, 800)}};
  const std::vector<QtScreenArea> halved{{QStringLiteral("HEADLESS-1"), QRect(0, 0, 640, 400)},
                                         {QStringLiteral("HEADLESS-2"), QRect(1280, 0, 640, 400)}};
  struct Case {
    const char* name;
    QRect window;
    std::vector<QtScreenArea> screens;
    std::vector<SwayOutput> outputs;
    std::optional<QRect> expected;
  };
  const Case cases[] = {
      {"the first output", QRect(0, 0, 1280, 800), unscaled, two, QRect(0, 0, 1280, 800)},
      {"the second output", QRect(1300, 100, 600, 400), unscaled, two, QRect(1300, 100, 600, 400)},
      {"the second output at QT_SCALE_FACTOR=2", QRect(1300, 100, 600, 400), halved, two, QRect(1290, 50, 300, 200)},
      {"mostly on the second output", QRect(1200, 0, 400, 200), unscaled, two, QRect(1200, 0, 400, 200)},
      {"the only screen, by another name", QRect(100, 100, 200, 200), {{QStringLiteral("eDP-1"), QRect(0, 0, 640, 400)}},
       {{QStringLiteral("HEADLESS-1"), QRect(0, 0, 1280, 800)}}, QRect(50, 50, 100, 100)},
      {"outside every output", QRect(3000, 0, 100, 100), unscaled, two, std::nullopt},
      {"no screen is its output's", QRect(1300, 100, 600, 400), {{QStringLiteral("HEADLESS-1"), QRect(0, 0, 1280, 800)}},
       two, std::nullopt},
      {"no screens", QRect(0, 0, 100, 100), {}, two, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(qtLayoutRect(c.window, c.screens, c.outputs), c.expected);
  }
}

}  // namespace
}  // namespace pellumar::platform::wayland
