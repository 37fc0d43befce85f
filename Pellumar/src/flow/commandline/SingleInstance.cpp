#include "flow/commandline/SingleInstance.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>

#include "pellumar/core/base/Log.h"
#include "pellumar/platform/files/PrivateRuntimeFolder.h"

PELLUMAR_LOG_CATEGORY(instanceLog, "SingleInstance")

namespace pellumar::app {

namespace {

// The folder check keeps other users out; this also holds for a socket path given from elsewhere.
bool isServedByThisUser(const QLocalSocket& socket) {
  ucred peer{};
  socklen_t length = sizeof peer;
  if (::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) return false;
  return peer.uid == ::getuid();
}

QString instanceText(const char* source) { return QCoreApplication::translate("SingleInstance", source); }

// How long a start waits for another start at the same moment to become the running instance.
constexpr int startLockWaitMilliseconds = 10'000;

// The running instance's reply is one short word and its newline; whatever is at the socket, the
// sender keeps no more than this of it (the socket's own buffer is held to it too).
constexpr qint64 replyLineLimit = 64;

}  // namespace

Expected<QString, FileSystemError> SingleInstance::socketPath(const QString& bundleIdentifier) {
  auto folder = platform::PrivateRuntimeFolder::locate();
  if (!folder) return folder;
  return *folder + QStringLiteral("/") + bundleIdentifier + QStringLiteral(".") + QString::number(::getuid()) +
         QStringLiteral(".links");
}

bool SingleInstance::sendToRunningInstance(const QString& socketPath, const QStringList& links) {
  QLocalSocket socket;
  socket.connectToServer(socketPath);
  if (!socket.waitForConnected(1000)) return false;
  if (!isServedByThisUser(socket)) {
    qCWarning(instanceLog, "The program at %s runs as another user; no links were handed to it", qPrintable(socketPath));
    return false;
  }
  QByteArray message;
  for (const auto& link : links) message += link.toUtf8().replace('\n', ' ') + '\n';
  socket.write(message);
  socket.flush();
  if (socket.bytesToWrite() > 0) socket.waitForBytesWritten(1000);
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(1000);
  return true;
}

SingleInstance::CommandOutcome SingleInstance::sendCommand(const QString& socketPath, const QString& command,
                                                           std::chrono::milliseconds answerTimeout) {
  struct stat found {};
  if (::lstat(QFile::encodeName(socketPath).constData(), &found) != 0)
    return {CommandDelivery::notRunning, instanceText("Pellumar is not running. Start Pellumar first, then try again.")};
  if (!S_ISSOCK(found.st_mode)) {
    return {CommandDelivery::refused,
            instanceText("%1 is not Pellumar's socket; nothing was sent. Remove it and start Pellumar again.").arg(socketPath)};
  }
  QLocalSocket socket;
  socket.connectToServer(socketPath);
  // A socket left behind by an instance that ended: nobody listens on it.
  if (!socket.waitForConnected(1000))
    return {CommandDelivery::notRunning, instanceText("Pellumar is not running. Start Pellumar first, then try again.")};
  if (!isServedByThisUser(socket)) {
    qCWarning(instanceLog, "The program at %s runs as another user; the command was not sent", qPrintable(socketPath));
    return {CommandDelivery::refused,
            instanceText("The program listening at %1 runs as another user; nothing was sent.").arg(socketPath)};
  }
  socket.setReadBufferSize(replyLineLimit);
  socket.write((commandPrefix + command).toUtf8().replace('\n', ' ') + '\n');
  socket.flush();
  QDeadlineTimer deadline(answerTimeout);
  while (!socket.canReadLine() && socket.bytesAvailable() < replyLineLimit && !deadline.hasExpired() &&
         socket.state() == QLocalSocket::ConnectedState)
    socket.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
  // A line that does not end within the limit is no reply of ours, however much more would come.
  const QByteArray line = socket.canReadLine() ? socket.readLine(replyLineLimit + 1) : QByteArray();
  const bool overlong = line.isEmpty() ? socket.bytesAvailable() >= replyLineLimit : !line.endsWith('\n');
  socket.disconnectFromServer();
  if (overlong) {
    return {CommandDelivery::unanswered,
            instanceText("Pellumar's answer could not be read. Another program may hold its socket; try again.")};
  }
  if (line.trimmed() == "ok") return {CommandDelivery::delivered, {}};
  return {CommandDelivery::unanswered, instanceText("Pellumar did not answer. It may be busy or stopping; try again.")};
}

SingleInstance::Start SingleInstance::startOrHandOver(const QString& socketPath, const QStringList& messages) {
  // An advisory lock on a file beside the socket: the kernel lets it go with the process that
  // held it, so a start that crashed holds up nobody. Polled briefly, as the one holding it either
  // listens or hands over within moments.
  const QByteArray lockPath = QFile::encodeName(socketPath + QStringLiteral(".lock"));
  const int lock = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  bool locked = false;
  if (lock >= 0) {
    QDeadlineTimer wait(startLockWaitMilliseconds);
    while (!(locked = ::flock(lock, LOCK_EX | LOCK_NB) == 0) && errno == EWOULDBLOCK && !wait.hasExpired()) ::usleep(5'000);
  }
  // A start that hangs holding it, or a lock file that cannot be made: going on risks a second
  // instance, which is better than no application at all.
  if (!locked)
    qCWarning(instanceLog, "Could not take %s; starting without waiting for other starts", lockPath.constData());
  Start start;
  if (sendToRunningInstance(socketPath, messages)) {
    start.handedOver = true;
  } else {
    start.instance = std::make_unique<SingleInstance>(socketPath);
    start.instance->listen();
  }
  if (lock >= 0) ::close(lock);
  return start;
}

SingleInstance::SingleInstance(QString socketPath, QObject* parent, std::chrono::milliseconds connectionTimeout)
    : QObject(parent), socketPath_(std::move(socketPath)), connectionTimeout_(connectionTimeout) {
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::accept);
  // QLocalServer says nothing when an accept fails (no descriptor left, say): it closes and
  // removes its socket. Until it listens again, links fail and a new start runs a second copy.
  listeningCheck_.setInterval(std::chrono::seconds(1));
  connect(&listeningCheck_, &QTimer::timeout, this, &SingleInstance::listenAgainIfStopped);
}

SingleInstance::~SingleInstance() {
  // The server takes its connections with it, the dropped ones still waiting for their deletion
  // among them; none may call back into what is already gone (the list goes before the server).
  for (QLocalSocket* socket : server_.findChildren<QLocalSocket*>(Qt::FindDirectChildrenOnly)) socket->disconnect(this);
  connections_.clear();
}

bool SingleInstance::listen() {
  listeningCheck_.start();
  if (server_.listen(socketPath_)) return true;
  // A socket left behind by an instance that crashed: nobody answers on it, so it can go.
  if (server_.serverError() == QAbstractSocket::AddressInUseError) {
    QLocalSocket probe;
    probe.connectToServer(socketPath_);
    if (!probe.waitForConnected(300)) {
      QLocalServer::removeServer(socketPath_);
      if (server_.listen(socketPath_)) return true;
    }
  }
  listeningCheck_.stop();
  qCWarning(instanceLog, "Can't receive links at %s: %s", qPrintable(socketPath_), qPrintable(server_.errorString()));
  return false;
}

void SingleInstance::listenAgainIfStopped() {
  if (server_.isListening()) return;
  // The closing server removed its socket. Without a descriptor to spare this fails quietly until
  // a later check; a socket another start made meanwhile is that one's and stays (listening
  // would replace it, so it is asked first).
  {
    QLocalSocket probe;
    probe.connectToServer(socketPath_);
    if (probe.waitForConnected(300)) {
      listeningCheck_.stop();
      qCWarning(instanceLog, "Another start of Pellumar took over the link socket");
      return;
    }
  }
  if (server_.listen(socketPath_)) qCWarning(instanceLog, "Stopped receiving links for a moment; listening again");
}

void SingleInstance::answer(QLocalSocket* socket, const QString& line) {
  if (!line.startsWith(commandPrefix)) {
    emit linkReceived(line);
    return;
  }
  // The answer says the command was taken, before it runs: however long the handler takes (a
  // dictation's start opens the microphone), the sender is not left to report "did not answer"
  // for a command that was carried out. A second start hands its request over without waiting
  // for the answer, and may be gone.
  if (socket->state() == QLocalSocket::ConnectedState) {
    socket->write("ok\n");
    socket->flush();
  }
  emit commandReceived(line.mid(commandPrefix.size()));
}

void SingleInstance::drop(QLocalSocket* socket) {
  const auto found = std::find(connections_.begin(), connections_.end(), socket);
  if (found == connections_.end()) return;
  connections_.erase(found);
  socket->abort();
  socket->deleteLater();
}

void SingleInstance::accept() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    // The private folder keeps other users out; a socket path reached some other way does not.
    if (!isServedByThisUser(*socket)) {
      qCWarning(instanceLog, "Refused a connection from another user");
      socket->abort();
      socket->deleteLater();
      continue;
    }
    if (static_cast<int>(connections_.size()) >= maximumConnections) drop(connections_.front());
    connections_.push_back(socket);
    // However a socket goes (the server may delete it too), it leaves the list untouched.
    connect(socket, &QObject::destroyed, this, [this, socket] {
      connections_.erase(std::remove(connections_.begin(), connections_.end(), socket), connections_.end());
    });
    auto buffer = std::make_shared<QByteArray>();
    const auto readLinks = [this, socket, buffer] {
      *buffer += socket->read(maximumMessageBytes - buffer->size());
      if (buffer->size() >= maximumMessageBytes) {
        qCWarning(instanceLog, "Dropped a link message that was too long");
        buffer->clear();
        drop(socket);
        return;
      }
      qsizetype end;
      while ((end = buffer->indexOf('\n')) >= 0) {
        const QString link = QString::fromUtf8(buffer->left(end)).trimmed();
        buffer->remove(0, end + 1);
        if (!link.isEmpty()) answer(socket, link);
      }
    };
    connect(socket, &QLocalSocket::readyRead, this, readLinks);
    // A sender writes its links and closes at once: what it wrote is taken before the socket goes.
    connect(socket, &QLocalSocket::disconnected, this, [this, socket, readLinks] {
      if (socket->bytesAvailable() > 0) readLinks();
      drop(socket);
    });
    QTimer::singleShot(connectionTimeout_, socket, [this, socket] { drop(socket); });
  }
}

QStringList linksInArguments(const QStringList& arguments) {
  QStringList links;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    if (arguments.at(i).startsWith(QStringLiteral("pellumar:"), Qt::CaseInsensitive)) links << arguments.at(i);
  }
  return links;
}

QStringList openedFilesInArguments(const QStringList& arguments) {
  QStringList files;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments.at(i);
    if (argument.isEmpty() || argument.startsWith(QStringLiteral("pellumar:"), Qt::CaseInsensitive) ||
        argument.startsWith(QLatin1Char('-')))
      continue;
    const QUrl url(argument);
    if (isOpenedFile(argument) && url.isLocalFile()) {
      files << url.toString(QUrl::FullyEncoded);
    } else if (url.scheme().isEmpty() || url.scheme().size() == 1) {
      files << QUrl::fromLocalFile(QFileInfo(argument).absoluteFilePath()).toString(QUrl::FullyEncoded);
    }
  }
  return files;
}

bool isOpenedFile(const QString& message) { return message.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive); }

}  // namespace pellumar::app

// The meta-object code is compiled with the class (Pellumar/CMakeLists.txt says why).
#include "moc_SingleInstance.cpp"
