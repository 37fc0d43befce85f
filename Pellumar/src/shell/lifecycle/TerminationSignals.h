#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace pellumar::app {

// Turns SIGTERM and SIGINT into a signal on the main thread. A signal handler may do almost
// nothing, so it only writes a byte to a socket that the event loop watches.
class TerminationSignals final : public QObject {
  Q_OBJECT
 public:
  explicit TerminationSignals(QObject* parent = nullptr);
  ~TerminationSignals() override;

 signals:
  void terminationRequested(int signalNumber);

 private:
  void readSignal();
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace pellumar::app
