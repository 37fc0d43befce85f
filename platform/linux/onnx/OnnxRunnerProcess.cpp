#include "onnx/OnnxRunnerProcess.h"

#include <QFile>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace pellumar::platform {

namespace OnnxRunnerIO {

bool sendAll(int socket, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t sent = ::send(socket, data, size, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

bool receiveAll(int socket, char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t got = ::recv(socket, data, size, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    data += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

bool sendFramed(int socket, const QByteArray& message) {
  const auto length = static_cast<std::uint32_t>(message.size());
  return sendAll(socket, reinterpret_cast<const char*>(&length), 4) &&
         sendAll(socket, message.constData(), static_cast<std::size_t>(message.size()));
}

}  // namespace OnnxRunnerIO

OnnxError OnnxRunnerProcess::stoppedError() {
  return {OnnxError::Kind::runnerStopped,
          QStringLiteral("The ONNX runner stopped unexpectedly; the next attempt starts it again.")};
}

Expected<std::unique_ptr<OnnxRunnerProcess>, OnnxError> OnnxRunnerProcess::start(const OnnxRunnerLocation& location) {
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
    return unexpected(OnnxError{OnnxError::Kind::unavailable,
                                QStringLiteral("The ONNX runner could not be started: %1").arg(std::strerror(errno))});
  }
  const std::string node = QFile::encodeName(location.node).toStdString();
  const std::string script = QFile::encodeName(location.script).toStdString();
  std::vector<std::string> environment{"NODE_PATH=" + QFile::encodeName(location.modulesFolder).toStdString()};
  for (char** entry = environ; *entry; ++entry) {
    if (std::strncmp(*entry, "NODE_PATH=", 10) != 0) environment.emplace_back(*entry);
  }
  std::vector<char*> envp;
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string arg0 = node;
  std::vector<char*> argv{arg0.data(), const_cast<char*>(script.c_str()), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pair[1], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pair[1], STDOUT_FILENO);
  pid_t pid = -1;
  const int status = ::posix_spawn(&pid, node.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(pair[1]);
  if (status != 0) {
    ::close(pair[0]);
    return unexpected(OnnxError{OnnxError::Kind::unavailable,
                                QStringLiteral("The ONNX runner could not be started (%1): %2")
                                    .arg(location.node, QString::fromLocal8Bit(std::strerror(status)))});
  }
  return std::unique_ptr<OnnxRunnerProcess>(new OnnxRunnerProcess(pair[0], pid));
}

OnnxRunnerProcess::~OnnxRunnerProcess() { stop(); }

void OnnxRunnerProcess::stop() {
  if (socket_ >= 0) {
    ::close(socket_);
    socket_ = -1;
  }
  if (pid_ > 0) {
    // The runner keeps nothing worth saving; ending it at once never leaves a wait behind.
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }
}

Status<OnnxError> OnnxRunnerProcess::send(const QByteArray& message) {
  if (socket_ < 0) return unexpected(stoppedError());
  if (!OnnxRunnerIO::sendFramed(socket_, message)) {
    stop();
    return unexpected(stoppedError());
  }
  return Done{};
}

Expected<QByteArray, OnnxError> OnnxRunnerProcess::exchange(const QByteArray& message) {
  if (auto sent = send(message); !sent) return unexpected(sent.error());
  std::uint32_t length = 0;
  if (!OnnxRunnerIO::receiveAll(socket_, reinterpret_cast<char*>(&length), 4)) {
    stop();
    return unexpected(stoppedError());
  }
  QByteArray answer;
  answer.resize(static_cast<qsizetype>(length));
  if (!OnnxRunnerIO::receiveAll(socket_, answer.data(), length)) {
    stop();
    return unexpected(stoppedError());
  }
  return answer;
}

}  // namespace pellumar::platform
