#include "support/SinkRecorder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <QElapsedTimer>
#include <QStringList>

#include "support/DesktopSession.h"

namespace pellumar::endtoend {

namespace {

// The recording streams the sound server has, one a line; empty when it cannot be asked.
QStringList sourceOutputs() {
  const auto listed = DesktopSession::run(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("short"),
                                                                     QStringLiteral("source-outputs")});
  return listed.ok ? listed.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
}

// Long enough for a sound server on a machine busy with the rest of the suite.
constexpr int connectWaitMs = 60'000;

}  // namespace

SinkRecorder::SinkRecorder() {
  const QStringList before = sourceOutputs();
  process_.start(QStringLiteral("parec"), {QStringLiteral("-d"), QStringLiteral("test.monitor"), QStringLiteral("--raw"),
                                           QStringLiteral("--format=s16le"), QStringLiteral("--rate=16000"),
                                           QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20")});
  if (!process_.waitForStarted(connectWaitMs)) return;
  // parec's stream is a new source output once the server has connected it.
  QElapsedTimer waited;
  waited.start();
  while (process_.state() == QProcess::Running && waited.elapsed() < connectWaitMs) {
    const QStringList now = sourceOutputs();
    if (std::any_of(now.begin(), now.end(), [&](const QString& line) { return !before.contains(line); })) {
      connected_ = true;
      return;
    }
    process_.waitForReadyRead(50);
    takePeak();
  }
}

SinkRecorder::~SinkRecorder() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.kill();
  process_.waitForFinished();
}

void SinkRecorder::takePeak() {
  pending_ += process_.readAllStandardOutput();
  qsizetype at = 0;
  for (; at + 1 < pending_.size(); at += 2) {
    qint16 sample;
    std::memcpy(&sample, pending_.constData() + at, sizeof sample);
    peak_ = std::max(peak_, std::abs(static_cast<int>(sample)));
  }
  pending_.remove(0, at);
}

int SinkRecorder::stopOnceLouderThan(int peak, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (peak_ <= peak && timer.elapsed() < timeoutMs && process_.state() == QProcess::Running) {
    process_.waitForReadyRead(50);
    takePeak();
  }
  process_.terminate();
  process_.waitForFinished(2'000);
  takePeak();
  return peak_;
}

}  // namespace pellumar::endtoend
