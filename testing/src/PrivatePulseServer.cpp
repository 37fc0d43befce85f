#include "pellumar/testing/PrivatePulseServer.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QThread>
#include <cstdlib>

namespace pellumar::testing {

PrivatePulseServer::PrivatePulseServer() {
  hadPreviousServer_ = qEnvironmentVariableIsSet("PULSE_SERVER");
  previousServer_ = qgetenv("PULSE_SERVER");
}

PrivatePulseServer::~PrivatePulseServer() {
  if (server_.state() != QProcess::NotRunning) {
    server_.terminate();
    if (!server_.waitForFinished(5000)) {
      server_.kill();
      server_.waitForFinished(5000);
    }
  }
  if (hadPreviousServer_) {
    qputenv("PULSE_SERVER", previousServer_);
  } else {
    qunsetenv("PULSE_SERVER");
  }
}

QString PrivatePulseServer::serverAddress() const { return QStringLiteral("unix:") + runtime_.filePath(QStringLiteral("pulse/native")); }

bool PrivatePulseServer::start() {
  if (!runtime_.isValid()) {
    error_ = QStringLiteral("no temporary folder");
    return false;
  }
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
  // Its own home too: servers of tests running side by side must not race over one cookie file.
  environment.insert(QStringLiteral("HOME"), runtime_.path());
  environment.remove(QStringLiteral("DISPLAY"));
  environment.remove(QStringLiteral("PULSE_SERVER"));
  server_.setProcessEnvironment(environment);
  server_.setProcessChannelMode(QProcess::MergedChannels);
  server_.start(QStringLiteral("pulseaudio"),
                {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                 QStringLiteral("--use-pid-file=no"), QStringLiteral("-L"),
                 // The socket lies in a folder only this user can enter, so no cookie is needed.
                 QStringLiteral("module-native-protocol-unix auth-anonymous=1"),
                 QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=test")});
  if (!server_.waitForStarted(10000)) {
    error_ = QStringLiteral("pulseaudio did not start: ") + server_.errorString();
    return false;
  }
  const QString socket = runtime_.filePath(QStringLiteral("pulse/native"));
  QDeadlineTimer deadline(15000);
  while (!QFileInfo::exists(socket)) {
    if (deadline.hasExpired() || server_.state() == QProcess::NotRunning) {
      error_ = QStringLiteral("pulseaudio did not open its socket: ") + QString::fromLocal8Bit(server_.readAll());
      return false;
    }
    QThread::msleep(20);
  }
  qputenv("PULSE_SERVER", serverAddress().toLocal8Bit());
  // The socket exists before the sink is there; wait until a client sees the sink.
  while (!deadline.hasExpired()) {
    QProcess probe;
    probe.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")});
    if (probe.waitForFinished(5000) && probe.readAll().contains("test")) return true;
    QThread::msleep(50);
  }
  error_ = QStringLiteral("the null sink did not appear");
  return false;
}

QString PrivatePulseServer::log() { return QString::fromLocal8Bit(server_.readAll()); }

PrivatePulseServer::ToolOutcome PrivatePulseServer::tool(const QString& program, const QStringList& arguments) {
  QProcess process;
  configure(process);
  process.start(program, arguments);
  const bool finished = process.waitForFinished(20000);
  return {finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
          QString::fromUtf8(process.readAllStandardOutput())};
}

void PrivatePulseServer::configure(QProcess& process) const {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("PULSE_SERVER"), serverAddress());
  environment.insert(QStringLiteral("HOME"), runtime_.path());
  process.setProcessEnvironment(environment);
}

bool PrivatePulseServer::startRecording(QProcess& recorder) {
  recorder.start(QStringLiteral("parec"), {QStringLiteral("-d"), QStringLiteral("test.monitor"), QStringLiteral("--raw"),
                                            QStringLiteral("--format=s16le"), QStringLiteral("--rate=16000"),
                                            QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20")});
  if (!recorder.waitForStarted(5000)) return false;
  // Recording has begun once the server lists the recorder's stream; an idle null sink delivers
  // hardly any samples, so waiting for data would wait long.
  QDeadlineTimer deadline(5000);
  while (!deadline.hasExpired()) {
    QProcess probe;
    probe.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("source-outputs")});
    if (probe.waitForFinished(5000) && !probe.readAll().trimmed().isEmpty()) return true;
    QThread::msleep(20);
  }
  return false;
}

std::vector<qint16> PrivatePulseServer::finishRecording(QProcess& recorder, int audioMilliseconds) {
  // The null sink hands its monitor audio in blocks of up to two seconds, so the recording ends
  // when enough audio has come in, not after a time; an idle sink delivers little, hence the limit.
  const qsizetype wanted = qsizetype(audioMilliseconds) * 16 * 2;
  QByteArray bytes;
  QDeadlineTimer limit(audioMilliseconds + 3000);
  while (bytes.size() < wanted && !limit.hasExpired()) {
    recorder.waitForReadyRead(50);
    bytes += recorder.readAll();
  }
  recorder.terminate();
  recorder.waitForFinished(5000);
  bytes += recorder.readAll();
  std::vector<qint16> samples(static_cast<std::size_t>(bytes.size() / 2));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const auto lo = static_cast<unsigned char>(bytes[static_cast<qsizetype>(2 * i)]);
    const auto hi = static_cast<unsigned char>(bytes[static_cast<qsizetype>(2 * i + 1)]);
    samples[i] = static_cast<qint16>(lo | hi << 8);
  }
  return samples;
}

int peak(const std::vector<qint16>& samples) {
  int largest = 0;
  for (qint16 s : samples) largest = std::max(largest, std::abs(static_cast<int>(s)));
  return largest;
}

}  // namespace pellumar::testing
