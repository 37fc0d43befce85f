#pragma once

#include <QByteArray>
#include <chrono>
#include <cstddef>
#include <sys/types.h>

#include "pellumar/core/base/Expected.h"
#include "pellumar/platform/onnx/OnnxSession.h"

namespace pellumar::platform {

// What one exchange with the runner may take: the time its answer may be late by and the size it
// may have. An answer that breaks either is never waited for or allocated.
struct OnnxRunnerLimits {
  std::chrono::steady_clock::time_point deadline;
  std::size_t maxAnswerBytes = 0;
};

// One running ONNX runner: Node.js with our script, its stdin and stdout joined to one socket
// of ours. Supervised: an answer that is late, larger than its limit, or preceded or followed by
// bytes nobody asked for kills the runner, and so does a failed write; every later exchange then
// fails at once, so the owner starts a new one. Killed and reaped when destroyed.
class OnnxRunnerProcess {
 public:
  // `wake` is a descriptor the owner makes readable to end every wait at once (the owner is going);
  // it stays the owner's.
  static Expected<std::unique_ptr<OnnxRunnerProcess>, OnnxError> start(const OnnxRunnerLocation& location, int wake);
  ~OnnxRunnerProcess();
  OnnxRunnerProcess(const OnnxRunnerProcess&) = delete;
  OnnxRunnerProcess& operator=(const OnnxRunnerProcess&) = delete;

  // Sends a message and waits for its answer's payload within `limits`.
  Expected<QByteArray, OnnxError> exchange(const QByteArray& message, const OnnxRunnerLimits& limits);
  // Sends a message that has no answer, by `deadline`.
  Status<OnnxError> send(const QByteArray& message, std::chrono::steady_clock::time_point deadline);
  // Ends the runner now: what the owner does when it cannot trust the runner's next byte.
  void kill();
  bool running() const { return socket_ >= 0; }
  pid_t processId() const { return pid_; }

  // The largest message the framing can carry (its length is 32 bits).
  static constexpr std::size_t maxMessageBytes = 0xFFFF'FFFFu;

  static OnnxError stoppedError();
  static OnnxError lateError();
  static OnnxError oversizedError();
  static OnnxError strayError();
  static OnnxError tooLargeError();

 private:
  OnnxRunnerProcess(int socket, pid_t pid, int wake) : socket_(socket), pid_(pid), wake_(wake) {}
  // Waits until the socket is ready for `events` by `deadline`; the error ends the runner.
  Status<OnnxError> await(short events, std::chrono::steady_clock::time_point deadline);
  Status<OnnxError> sendAll(const char* data, std::size_t size, std::chrono::steady_clock::time_point deadline);
  Status<OnnxError> receiveAll(char* data, std::size_t size, std::chrono::steady_clock::time_point deadline);
  // Bytes waiting on the socket when nothing was asked: the runner is out of step with us.
  bool hasStrayOutput();
  // Ends the runner and answers `error`.
  Unexpected<OnnxError> fail(OnnxError error);

  int socket_;
  pid_t pid_;
  int wake_;
};

}  // namespace pellumar::platform
