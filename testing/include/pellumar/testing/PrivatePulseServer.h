#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <vector>

namespace pellumar::testing {

// A PulseAudio server of the test's own with one null sink named "test" (the default sink), whose
// monitor "test.monitor" records whatever is played. While it runs, this process and its children
// reach it through PULSE_SERVER; the variable is restored when it stops.
class PrivatePulseServer {
 public:
  PrivatePulseServer();
  ~PrivatePulseServer();

  // Starts the server and waits for its socket; false (with the reason in error()) when it can't.
  bool start();
  QString error() const { return error_; }
  QString serverAddress() const;
  // The server's own output, for a failure message.
  QString log();

  struct ToolOutcome {
    bool ok = false;
    QString output;
  };
  // Runs a PulseAudio client program (pactl, paplay, ...) against this server to its end.
  ToolOutcome tool(const QString& program, const QStringList& arguments);
  // Points a process that is yet to start at this server.
  void configure(QProcess& process) const;

  // Records mono 16-bit samples at 16 kHz from the sink's monitor: starts recording, runs
  // `during`, and stops once `audioMilliseconds` of audio have arrived (or a few seconds later
  // when the sink stays idle).
  template <typename During>
  std::vector<qint16> record(During during, int audioMilliseconds);

 private:
  bool startRecording(QProcess& recorder);
  std::vector<qint16> finishRecording(QProcess& recorder, int audioMilliseconds);

  QTemporaryDir runtime_;
  QProcess server_;
  QString error_;
  QByteArray previousServer_;
  bool hadPreviousServer_ = false;
};

template <typename During>
std::vector<qint16> PrivatePulseServer::record(During during, int audioMilliseconds) {
  QProcess recorder;
  if (!startRecording(recorder)) return {};
  during();
  return finishRecording(recorder, audioMilliseconds);
}

// The largest magnitude among the samples.
int peak(const std::vector<qint16>& samples);

}  // namespace pellumar::testing
