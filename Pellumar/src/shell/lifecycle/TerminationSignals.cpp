/*
 * Signal delivery runs through a socket pair shared by the whole process: onSignal writes the
 * signal's number into end 0, and the notifier on end 1 makes the event loop call readSignal,
 * which emits it. Both handlers are installed only once the pair and its notifier exist.
 */
#include "shell/lifecycle/TerminationSignals.h"

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace pellumar::app {

namespace {

int signalSockets[2] = {-1, -1};

void onSignal(int signalNumber) {
  const unsigned char byte = static_cast<unsigned char>(signalNumber);
  [[maybe_unused]] const ssize_t written = ::write(signalSockets[0], &byte, 1);
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
  // Without a socket pair no handler is installed, so both signals keep the disposition they had.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalSockets) != 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(signalSockets[1], QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &TerminationSignals::readSignal);

  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGINT, &action, nullptr);
}

// Default handling returns before the sockets close, so a late signal does not write to a closed
// descriptor.
TerminationSignals::~TerminationSignals() {
  ::signal(SIGTERM, SIG_DFL);
  ::signal(SIGINT, SIG_DFL);
  notifier_.reset();
  for (int& socket : signalSockets) {
    if (socket >= 0) ::close(socket);
    socket = -1;
  }
}

void TerminationSignals::readSignal() {
  unsigned char byte = 0;
  if (::read(signalSockets[1], &byte, 1) == 1) emit terminationRequested(byte);
}

}  // namespace pellumar::app
