#pragma once

#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <deque>
#include <memory>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/base/FileSystemError.h"

namespace pellumar::app {

// One running application per user and build: a second start hands the links it was opened
// with (a desktop's x-scheme-handler/pellumar entry starts "Pellumar %u") to the running one
// and ends, and the command-line program hands it its commands (`pellumar toggle`). The socket
// lies in a folder only the user can reach (see PrivateRuntimeFolder), and each side checks that
// the other runs as the same user, so no other user can stand in for the running instance or
// send it anything; without such a folder there is no socket.
//
// A message is one line: a "pellumar:" link, a "file:" URL of an opened recording, or
// "command:" and a command's name, which the running instance answers with "ok".
class SingleInstance final : public QObject {
  Q_OBJECT
 public:
  // The socket of this build for the user, or why there is no safe place for it.
  static Expected<QString, FileSystemError> socketPath(const QString& bundleIdentifier);

  // Sends the links to the running instance; false when none answers, or when the one answering
  // runs as another user.
  static bool sendToRunningInstance(const QString& socketPath, const QStringList& links);

  static inline const QString commandPrefix = QStringLiteral("command:");
  // What a second start with nothing to hand over asks: the running instance's window.
  static inline const QString showWindowCommand = QStringLiteral("show-window");

  // How a command fared.
  enum class CommandDelivery { delivered, notRunning, refused, unanswered };
  struct CommandOutcome {
    CommandDelivery delivery = CommandDelivery::notRunning;
    // Why it was not delivered, for the user.
    QString reason;
  };
  // Hands one command to the running instance and waits for its answer. Nothing at the socket
  // path, or a socket nobody listens on, is "not running"; a file that is no socket, or a
  // socket served by another user, is refused.
  static CommandOutcome sendCommand(const QString& socketPath, const QString& command,
                                    std::chrono::milliseconds answerTimeout = std::chrono::seconds(5));

  // A start of the application: either the running instance takes `messages` (and this start
  // ends), or this one becomes the running instance and listens. Starts at the same moment take
  // turns under a lock on a file beside the socket, so exactly one of them listens: binding the socket
  // replaces whatever is at its path, a live socket too, so the check before it must not race.
  struct Start {
    // Set when this start is the running instance.
    std::unique_ptr<SingleInstance> instance;
    bool handedOver = false;
  };
  static Start startOrHandOver(const QString& socketPath, const QStringList& messages);

  // Any local program of the user may connect, and connections cost descriptors: at most
  // `maximumConnections` are open at once (a new one closes the oldest), and each is closed
  // `connectionTimeout` after it arrived, whatever it sent. A sender writes its links at once.
  static constexpr int maximumConnections = 16;
  static constexpr std::chrono::milliseconds defaultConnectionTimeout{2000};

  explicit SingleInstance(QString socketPath, QObject* parent = nullptr,
                          std::chrono::milliseconds connectionTimeout = defaultConnectionTimeout);
  ~SingleInstance() override;
  // Becomes the running instance; false (with the reason in the log) when that can't be. Once
  // listening, it listens again whenever the server stops (a failed accept closes it).
  bool listen();

  // How many connections are open now.
  int openConnections() const { return static_cast<int>(connections_.size()); }

  // Only this much of a message is read: a link is short, and the sender may be any local program.
  static constexpr qint64 maximumMessageBytes = 16 * 1024;

 signals:
  void linkReceived(const QString& link);
  // A "command:" message, without its prefix; the sender has been answered.
  void commandReceived(const QString& command);

 private:
  void accept();
  void answer(QLocalSocket* socket, const QString& line);
  void drop(QLocalSocket* socket);
  void listenAgainIfStopped();

  QString socketPath_;
  std::chrono::milliseconds connectionTimeout_;
  QLocalServer server_;
  // Oldest first.
  std::deque<QLocalSocket*> connections_;
  QTimer listeningCheck_;
};

// The links among the arguments the application was started with.
QStringList linksInArguments(const QStringList& arguments);
// The files among them (paths, or "file:" URLs as a desktop entry's %U gives them), each as an
// absolute "file:" URL: what the desktop opened with the application.
QStringList openedFilesInArguments(const QStringList& arguments);
// Whether a message of the single-instance socket names an opened file rather than a link.
bool isOpenedFile(const QString& message);

}  // namespace pellumar::app
