#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/base/FileSystemError.h"

namespace pellumar::app {

// One running application per user and build: a second start hands the links it was opened
// with (a desktop's x-scheme-handler/pellumar entry starts "Pellumar %u") to the running one
// and ends. The socket lies in a folder only the user can reach (see PrivateRuntimeFolder), so no
// other user can stand in for the running instance; without such a folder there is no socket.
class SingleInstance final : public QObject {
  Q_OBJECT
 public:
  // The socket of this build for the user, or why there is no safe place for it.
  static Expected<QString, FileSystemError> socketPath(const QString& bundleIdentifier);

  // Sends the links to the running instance; false when none answers, or when the one answering
  // runs as another user.
  static bool sendToRunningInstance(const QString& socketPath, const QStringList& links);

  explicit SingleInstance(QString socketPath, QObject* parent = nullptr);
  // Becomes the running instance; false (with the reason in the log) when that can't be.
  bool listen();

  // Only this much of a message is read: a link is short, and the sender may be any local program.
  static constexpr qint64 maximumMessageBytes = 16 * 1024;

 signals:
  void linkReceived(const QString& link);

 private:
  void accept();
  QString socketPath_;
  QLocalServer server_;
};

// The links among the arguments the application was started with.
QStringList linksInArguments(const QStringList& arguments);

}  // namespace pellumar::app
