/*
 * Runs the Node.js runner as a child process and trades length-prefixed messages with it over one
 * Unix stream socket. An exchange sends the request, reads a four-byte length, checks it against
 * the caller's limit and then reads the body. A failure partway leaves the position in the stream
 * unknown, so the child is killed and the socket closed rather than resynchronised. Nothing here
 * locks, so calls on one object must not overlap.
 */
#include "onnx/OnnxRunnerProcess.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace pellumar::platform {

namespace {

using Clock = std::chrono::steady_clock;

OnnxError stopped(const char* why) {
  return {OnnxError::Kind::runnerStopped,
          QStringLiteral("The ONNX runner %1; it was stopped, and the next attempt starts it again.").arg(QLatin1String(why))};
}

// Milliseconds left until `deadline`, rounded up so that a wait never ends just short of it.
int millisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  // A negative timeout would make poll wait forever, so a passed deadline becomes 0, a single look
  // without blocking. Longer waits are cut to a minute and resumed by the loop in await: 90 s left
  // gives 60000, then about 30000.
  return static_cast<int>(std::clamp<std::int64_t>(left, 0, 60'000));
}

}  // namespace

OnnxError OnnxRunnerProcess::stoppedError() {
  return {OnnxError::Kind::runnerStopped,
          QStringLiteral("The ONNX runner stopped unexpectedly; the next attempt starts it again.")};
}
OnnxError OnnxRunnerProcess::lateError() { return stopped("did not answer in time"); }
OnnxError OnnxRunnerProcess::oversizedError() { return stopped("announced an answer larger than the call allows"); }
OnnxError OnnxRunnerProcess::strayError() { return stopped("wrote output that answered no request"); }
OnnxError OnnxRunnerProcess::tooLargeError() {
  return {OnnxError::Kind::runtimeFailed, QStringLiteral("The data is too large to hand to the ONNX runner in one message.")};
}

Expected<std::unique_ptr<OnnxRunnerProcess>, OnnxError> OnnxRunnerProcess::start(const OnnxRunnerLocation& location,
                                                                                  int wake) {
  int pair[2];
  // Close-on-exec keeps our end out of this child and any spawned later; a copy held there would
  // keep the connection open after we close ours.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
    return unexpected(OnnxError{OnnxError::Kind::unavailable,
                                QStringLiteral("The ONNX runner could not be started: %1").arg(std::strerror(errno))});
  }
  const std::string node = QFile::encodeName(location.node).toStdString();
  const std::string script = QFile::encodeName(location.script).toStdString();
  std::vector<std::string> environment{"NODE_PATH=" + QFile::encodeName(location.modulesFolder).toStdString()};
  for (char** entry = environ; *entry; ++entry) {
    // An inherited NODE_PATH is dropped so that ours is the only entry of that name.
    if (std::strncmp(*entry, "NODE_PATH=", 10) != 0) environment.emplace_back(*entry);
  }
  std::vector<char*> envp;
  // Pointers are taken only once the vector is complete, since growing it could move the strings.
  // They must stay alive until the spawn returns.
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string arg0 = node;
  std::vector<char*> argv{arg0.data(), const_cast<char*>(script.c_str()), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The duplicates made by dup2 do not carry close-on-exec, so descriptors 0 and 1 survive the
  // exec while both original ends close. Stderr stays the application's own.
  posix_spawn_file_actions_adddup2(&actions, pair[1], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pair[1], STDOUT_FILENO);
  pid_t pid = -1;
  // posix_spawn returns its error number instead of setting errno, which is why the message below
  // is built from status.
  const int status = ::posix_spawn(&pid, node.c_str(), &actions, nullptr, argv.data(), envp.data());
  // Our copy of the child's end is closed next whatever the outcome: while we held it, a dead
  // runner would never show up as end of file.
  posix_spawn_file_actions_destroy(&actions);
  ::close(pair[1]);
  if (status != 0) {
    ::close(pair[0]);
    return unexpected(OnnxError{OnnxError::Kind::unavailable,
                                QStringLiteral("The ONNX runner could not be started (%1): %2")
                                    .arg(location.node, QString::fromLocal8Bit(std::strerror(status)))});
  }
  return std::unique_ptr<OnnxRunnerProcess>(new OnnxRunnerProcess(pair[0], pid, wake));
}

OnnxRunnerProcess::~OnnxRunnerProcess() { kill(); }

// Can be called repeatedly: both members become -1 and the guards then skip them, so the
// destructor may follow an earlier failure.
void OnnxRunnerProcess::kill() {
  if (socket_ >= 0) {
    ::close(socket_);
    socket_ = -1;
  }
  if (pid_ > 0) {
    // The runner keeps nothing worth saving; SIGKILL cannot be caught, so the reaping that follows
    // never waits on the runner's goodwill.
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    // Once reaped, the number may be given to another process, so it must not be signalled again.
    pid_ = -1;
  }
}

Unexpected<OnnxError> OnnxRunnerProcess::fail(OnnxError error) {
  kill();
  return unexpected(std::move(error));
}

Status<OnnxError> OnnxRunnerProcess::await(short events, Clock::time_point deadline) {
  for (;;) {
    pollfd watched[2] = {{socket_, events, 0}, {wake_, POLLIN, 0}};
    const int ready = ::poll(watched, wake_ >= 0 ? 2 : 1, millisecondsUntil(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return fail(stoppedError());
    // Checked before the socket, so a departing owner ends the wait even when data is ready.
    if (wake_ >= 0 && watched[1].revents != 0) return fail(stoppedError());
    // A hang-up or socket error also counts as ready; the send or recv that follows reports it.
    if (watched[0].revents != 0) return Done{};
    // A poll that times out is not yet late, because its timeout may have been the one-minute cap.
    if (Clock::now() >= deadline) return fail(lateError());
  }
}

Status<OnnxError> OnnxRunnerProcess::sendAll(const char* data, std::size_t size, Clock::time_point deadline) {
  while (size > 0) {
    if (auto ready = await(POLLOUT, deadline); !ready) return ready;
    // Writing to a dead runner must return an error here, not raise SIGPIPE and end the
    // application. Not blocking leaves all waiting to await, where the deadline and the wake
    // descriptor apply.
    const ssize_t sent = ::send(socket_, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (sent <= 0) return fail(stoppedError());
    data += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return Done{};
}

Status<OnnxError> OnnxRunnerProcess::receiveAll(char* data, std::size_t size, Clock::time_point deadline) {
  while (size > 0) {
    if (auto ready = await(POLLIN, deadline); !ready) return ready;
    const ssize_t got = ::recv(socket_, data, size, MSG_DONTWAIT);
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    // Zero means the runner closed its end; with bytes still owed, that is a failure.
    if (got <= 0) return fail(stoppedError());
    data += got;
    size -= static_cast<std::size_t>(got);
  }
  return Done{};
}

bool OnnxRunnerProcess::hasStrayOutput() {
  char byte = 0;
  // Peeking leaves the byte in place. A quiet runner gives -1 at once, which counts as no output.
  const ssize_t got = ::recv(socket_, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  // Nothing waiting is the only sound state between two requests; an end of file is the runner
  // gone, which the next write finds as well.
  return got > 0;
}

Status<OnnxError> OnnxRunnerProcess::send(const QByteArray& message, Clock::time_point deadline) {
  if (socket_ < 0) return unexpected(stoppedError());
  // Refused before a byte is written, so the stream is still in step and the runner is kept.
  if (static_cast<std::size_t>(message.size()) > maxMessageBytes) {
    return unexpected(tooLargeError());
  }
  // Leftover bytes would otherwise be read as the length of the next answer.
  if (hasStrayOutput()) return fail(strayError());
  // The length leaves out its own four bytes: a 300-byte message goes out as 2C 01 00 00 and then
  // the 300 bytes.
  const auto length = static_cast<std::uint32_t>(message.size());
  if (auto sent = sendAll(reinterpret_cast<const char*>(&length), 4, deadline); !sent) return sent;
  return sendAll(message.constData(), static_cast<std::size_t>(message.size()), deadline);
}

Expected<QByteArray, OnnxError> OnnxRunnerProcess::exchange(const QByteArray& message, const OnnxRunnerLimits& limits) {
  // One absolute deadline covers the request, the length and the body, so a runner that trickles
  // bytes cannot extend it.
  if (auto sent = send(message, limits.deadline); !sent) return unexpected(sent.error());
  std::uint32_t length = 0;
  if (auto head = receiveAll(reinterpret_cast<char*>(&length), 4, limits.deadline); !head) {
    return unexpected(head.error());
  }
  // The length is the runner's claim: checked before a byte is reserved for it.
  if (length > limits.maxAnswerBytes) return fail(oversizedError());
  QByteArray answer;
  // A length of zero is accepted: the receive loop does not run and the answer is an empty array.
  answer.resize(static_cast<qsizetype>(length));
  if (auto body = receiveAll(answer.data(), length, limits.deadline); !body) return unexpected(body.error());
  // Every answer is the runner's last word until it is asked again.
  if (hasStrayOutput()) return fail(strayError());
  return answer;
}

}  // namespace pellumar::platform
