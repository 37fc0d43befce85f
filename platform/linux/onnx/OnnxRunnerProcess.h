#pragma once

#include <QByteArray>
#include <sys/types.h>

#include "pellumar/core/base/Expected.h"
#include "pellumar/platform/onnx/OnnxSession.h"

namespace pellumar::platform {

// One running ONNX runner: Node.js with our script, its stdin and stdout joined to one socket
// of ours. Killed and reaped when destroyed; a broken exchange kills it too, and every later
// exchange fails at once, so the owner starts a new one.
class OnnxRunnerProcess {
 public:
  static Expected<std::unique_ptr<OnnxRunnerProcess>, OnnxError> start(const OnnxRunnerLocation& location);
  ~OnnxRunnerProcess();
  OnnxRunnerProcess(const OnnxRunnerProcess&) = delete;
  OnnxRunnerProcess& operator=(const OnnxRunnerProcess&) = delete;

  // Sends a message and waits for its answer's payload.
  Expected<QByteArray, OnnxError> exchange(const QByteArray& message);
  // Sends a message that has no answer.
  Status<OnnxError> send(const QByteArray& message);
  bool running() const { return socket_ >= 0; }
  pid_t processId() const { return pid_; }

  static OnnxError stoppedError();

 private:
  OnnxRunnerProcess(int socket, pid_t pid) : socket_(socket), pid_(pid) {}
  void stop();

  int socket_;
  pid_t pid_;
};

}  // namespace pellumar::platform
