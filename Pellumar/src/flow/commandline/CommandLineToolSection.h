#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

#include "pellumar/core/base/RequiredHook.h"
#include "flow/commandline/CommandLineToolInstaller.h"
#include "pellumar/core/concurrency/SerialDispatchQueue.h"

namespace pellumar::platform {
class Pasteboard;
}

namespace pellumar::app {

// The model of the "Command-line tool" section at the foot of the Transcribe page: the state of
// the `pellumar` link, the actions that fit it, the banners of the last operation, a ready-to-copy
// example and, when the link is in ~/.local/bin but no start-up file puts that folder on PATH, the
// line that does. Installer operations run on a thread of their own and the PATH check on
// another; their answers are applied on the main thread, where every member is called. While an
// operation runs every action is disabled; the copy buttons stay usable. The section's end (the
// application quitting) ends an administrator's step under way as a dismissal of its password
// dialog would, so that it waits for no one's answer.
class CommandLineToolSection final : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
  // The badge and buttons at the row's trailing end, left to right: maps with "kind" ("badge" or
  // "button"), "text", for a badge "badgeKind" and "showsDot", for a button "style" ("primary" or
  // "secondary") and "action", the name trigger() takes.
  Q_PROPERTY(QVariantList controls READ controls NOTIFY changed)
  Q_PROPERTY(bool isWorking READ isWorking NOTIFY changed)
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
  Q_PROPERTY(QString noteText READ noteText NOTIFY changed)
  Q_PROPERTY(bool offersUserInstall READ offersUserInstall NOTIFY changed)
  Q_PROPERTY(bool showsPathHint READ showsPathHint NOTIFY changed)
  Q_PROPERTY(QString copied READ copied NOTIFY changed)
  Q_PROPERTY(QString exampleLine READ exampleLine CONSTANT)
  Q_PROPERTY(QString exampleLabel READ exampleLabel CONSTANT)
  Q_PROPERTY(QString caption READ caption CONSTANT)
  Q_PROPERTY(QString pathHint READ pathHint CONSTANT)
  Q_PROPERTY(QString pathLine READ pathLine CONSTANT)
  Q_PROPERTY(QString pathLineLabel READ pathLineLabel CONSTANT)
  Q_PROPERTY(QString userInstallTitle READ userInstallTitle CONSTANT)
  Q_PROPERTY(QString userInstallHelp READ userInstallHelp CONSTANT)

 public:
  using Status = CommandLineToolInstaller::Status;
  using Location = CommandLineToolInstaller::Location;
  // Answers whether the shell's PATH names the folder; blocking, called off the main thread.
  // The application gives CommandLineToolInstaller::shellPathIncludes.
  using PathCheck = std::function<bool(const QString& folder)>;

  // Action names for trigger().
  static inline const QString installAction = QStringLiteral("install");
  static inline const QString installForUserAction = QStringLiteral("installForUser");
  static inline const QString updateAction = QStringLiteral("update");
  static inline const QString uninstallAction = QStringLiteral("uninstall");

  CommandLineToolSection(CommandLineToolInstaller installer, platform::Pasteboard* pasteboard,
                         PathCheck pathCheck, QObject* parent = nullptr);
  ~CommandLineToolSection() override;

  const CommandLineToolInstaller& installer() const { return installer_; }
  const Status& status() const { return status_; }
  // Nothing until the PATH check answered, and whenever the link is not in ~/.local/bin.
  const std::optional<bool>& userDirectoryOnPath() const { return userDirectoryOnPath_; }

  QString title() const;
  QString subtitle() const;
  QVariantList controls() const;
  bool isWorking() const { return isWorking_; }
  QString errorText() const { return errorText_.value_or(QString()); }
  QString noteText() const { return noteText_.value_or(QString()); }
  bool offersUserInstall() const { return offersUserInstall_; }
  bool showsPathHint() const;
  QString copied() const { return copied_.value_or(QString()); }
  QString exampleLine() const { return QStringLiteral("pellumar transcribe meeting.m4a"); }
  QString exampleLabel() const;
  QString caption() const;
  QString pathHint() const;
  QString pathLine() const { return QStringLiteral("export PATH=\"$HOME/.local/bin:$PATH\""); }
  QString pathLineLabel() const;
  QString userInstallTitle() const;
  QString userInstallHelp() const;

  // Reads the status again and, for a link in ~/.local/bin, starts the PATH check. The section
  // calls it each time it comes on screen.
  Q_INVOKABLE void refresh();
  // One of the trailing buttons, or the offer under the banners ("installForUser").
  Q_INVOKABLE void trigger(const QString& action);
  // Puts a code line on the clipboard as plain text; its button then shows a check mark.
  Q_INVOKABLE void copy(const QString& line);
  // Ends the operation under way as the section's end does, and cancels every one asked for
  // after it: for the quit, whose process may end without the section's end.
  void endOperations();

 signals:
  void changed();

 private:
  using Operation = std::function<CommandLineToolInstaller::Outcome(std::stop_token)>;
  // Maps the error of a failed operation to the one to show, or to none.
  using ErrorHandling =
      std::function<std::optional<CommandLineToolInstaller::InstallError>(const CommandLineToolInstaller::InstallError&)>;

  void installForAllUsers();
  void run(Operation operation, ErrorHandling handlingError = {});
  void finish(const CommandLineToolInstaller::Outcome& outcome, const ErrorHandling& handlingError);

  CommandLineToolInstaller installer_;
  platform::Pasteboard* pasteboard_;
  RequiredHook<bool(const QString& folder)> pathCheck_{"CommandLineToolSection.pathCheck"};
  Status status_;
  bool isWorking_ = false;
  std::optional<QString> errorText_;
  std::optional<QString> noteText_;
  bool offersUserInstall_ = false;
  std::optional<bool> userDirectoryOnPath_;
  std::optional<QString> copied_;
  // Stopped when the section goes: the operation under way ends instead of waiting for its answer.
  std::stop_source ending_;
  // Declared last: destroyed first, so that no work outlives what it reports to.
  std::unique_ptr<SerialDispatchQueue> operations_;
  std::unique_ptr<SerialDispatchQueue> pathChecks_;
};

}  // namespace pellumar::app
