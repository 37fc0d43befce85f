/*
 * Asks the desktop's file manager over the session bus to show a file and reports the outcome
 * through a callback, with no value for success and a message otherwise. Without a session bus the
 * callback runs before showItem returns; otherwise it runs later, when the reply or an error
 * arrives.
 */
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QUrl>

#include "pellumar/platform/desktop/FileManager.h"

namespace pellumar::platform {

namespace {

const QString fileManagerService = QStringLiteral("org.freedesktop.FileManager1");
const QString fileManagerPath = QStringLiteral("/org/freedesktop/FileManager1");

// Asks the file manager over the session bus; the call is answered later, never waited for, so a
// file manager that is slow to start holds nothing up.
class FreedesktopFileManager final : public FileManager {
 public:
  void showItem(const QString& file, std::function<void(std::optional<QString>)> answer) override {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return answer(QStringLiteral("No file manager can be reached on this desktop."));
    QDBusMessage call = QDBusMessage::createMethodCall(fileManagerService, fileManagerPath, fileManagerService,
                                                       QStringLiteral("ShowItems"));
    // The call takes a list of URIs, not paths: a relative path is first made absolute against the
    // working directory, and characters such as spaces are percent-encoded.
    call << QStringList{QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toString(QUrl::FullyEncoded)}
         << QString();
    // The watcher has no parent and is also the context of its own connection, so the answer does
    // not depend on this object still existing.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [answer = std::move(answer)](QDBusPendingCallWatcher* finished) {
                       const QDBusPendingReply<> reply = *finished;
                       // Deleted later rather than now because this runs inside the watcher's own
                       // signal.
                       finished->deleteLater();
                       if (reply.isError()) {
                         return answer(QStringLiteral("The file manager could not show the recording: %1")
                                           .arg(reply.error().message()));
                       }
                       answer(std::nullopt);
                     });
  }
};

}  // namespace

std::unique_ptr<FileManager> createFreedesktopFileManager() { return std::make_unique<FreedesktopFileManager>(); }

}  // namespace pellumar::platform
