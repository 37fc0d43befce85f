#include "support/SinkRecorder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <QElapsedTimer>

namespace pellumar::endtoend {

SinkRecorder::SinkRecorder() {
  process_.start(QStringLiteral("parec"), {QStringLiteral("-d"), QStringLiteral("test.monitor"), QStringLiteral("--raw"),
                                           QStringLiteral("--format=s16le"), QStringLiteral("--rate=16000"),
                                           QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20")});
  process_.waitForStarted(5'000);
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
