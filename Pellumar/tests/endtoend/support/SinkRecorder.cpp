#include "support/SinkRecorder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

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

int SinkRecorder::stopAndPeak() {
  process_.waitForReadyRead(100);
  QByteArray audio = process_.readAllStandardOutput();
  process_.terminate();
  process_.waitForFinished(2'000);
  audio += process_.readAllStandardOutput();
  int peak = 0;
  for (qsizetype at = 0; at + 1 < audio.size(); at += 2) {
    qint16 sample;
    std::memcpy(&sample, audio.constData() + at, sizeof sample);
    peak = std::max(peak, std::abs(static_cast<int>(sample)));
  }
  return peak;
}

}  // namespace pellumar::endtoend
