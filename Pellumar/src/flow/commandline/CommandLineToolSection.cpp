/*
 * Derives the section's texts and buttons from the last status read, and turns a button's action
 * name into an installer call. trigger() chooses the call and run() posts it to a serial queue;
 * the outcome returns as a queued call to finish(), which sets the banners and ends in refresh().
 * Since refresh() reads the status anew, the row shows what the installer reports afterwards, not
 * what the operation was meant to achieve. Work on the queues uses captured copies, and members
 * are written only back on the section's own thread.
 */
#include "flow/commandline/CommandLineToolSection.h"

#include <QPointer>
#include <QVariantMap>

#include "pellumar/platform/insertion/Pasteboard.h"

namespace pellumar::app {
namespace {

QVariantMap badge(const QString& text, const QString& kind, bool showsDot) {
  return {{QStringLiteral("kind"), QStringLiteral("badge")},
          {QStringLiteral("text"), text},
          {QStringLiteral("badgeKind"), kind},
          {QStringLiteral("showsDot"), showsDot}};
}

QVariantMap button(const QString& text, const QString& style, const QString& action) {
  return {{QStringLiteral("kind"), QStringLiteral("button")},
          {QStringLiteral("text"), text},
          {QStringLiteral("style"), style},
          {QStringLiteral("action"), action}};
}

}  // namespace

CommandLineToolSection::CommandLineToolSection(CommandLineToolInstaller installer, platform::Pasteboard* pasteboard,
                                               PathCheck pathCheck, QObject* parent)
    : QObject(parent),
      installer_(std::move(installer)),
      pasteboard_(pasteboard) {
  // Assigned here because an entry in the initialiser list would take the place of the default
  // initialiser that gives the hook its name.
  pathCheck_ = std::move(pathCheck);
}

CommandLineToolSection::~CommandLineToolSection() {
  // Joins the threads: an operation under way ends before the section does. An administrator's
  // step waits on a password dialog for as long as the user leaves it up; stopped, it is ended as
  // a dismissal would end it, and the join waits only for that.
  endOperations();
  operations_.reset();
  // The PATH check takes no stop token, so this join lasts until a check under way returns.
  // Answers already queued for the section are discarded by Qt once the object is destroyed.
  pathChecks_.reset();
}

QString CommandLineToolSection::title() const { return tr("Command-line tool"); }

QString CommandLineToolSection::subtitle() const {
  switch (status_.kind) {
    case Status::Kind::installed:
      return tr("Installed at %1. Updates with Pellumar.").arg(status_.link);
    case Status::Kind::otherCopy:
      return tr("%1 points to another copy of Pellumar. Update it to use this one.").arg(status_.link);
    case Status::Kind::conflict:
      return tr("%1 belongs to another program, so Pellumar leaves it alone.").arg(status_.link);
    case Status::Kind::unavailable:
      return tr("Not included in this build of Pellumar.");
    case Status::Kind::notInstalled:
      break;
  }
  return tr("Transcribe recordings from a terminal. Installing adds the pellumar command to /usr/local/bin.");
}

QVariantList CommandLineToolSection::controls() const {
  const QString primary = QStringLiteral("primary");
  const QString secondary = QStringLiteral("secondary");
  switch (status_.kind) {
    case Status::Kind::installed:
      // The program installed with the application is the package's to remove, not ours.
      if (!status_.isLink) return {badge(tr("Installed"), QStringLiteral("success"), true)};
      return {badge(tr("Installed"), QStringLiteral("success"), true), button(tr("Uninstall"), secondary, uninstallAction)};
    case Status::Kind::otherCopy:
      return {button(tr("Uninstall"), secondary, uninstallAction), button(tr("Update"), primary, updateAction)};
    // This install goes to Location::user and needs nothing from the status, so the link in
    // conflict is not involved.
    case Status::Kind::conflict:
      return {button(tr("Install for My Account"), secondary, installForUserAction)};
    case Status::Kind::unavailable:
      return {badge(tr("Unavailable"), QStringLiteral("neutral"), false)};
    case Status::Kind::notInstalled:
      break;
  }
  return {button(tr("Install"), primary, installAction)};
}

bool CommandLineToolSection::showsPathHint() const {
  // The comparison with false is deliberate: an empty optional does not equal false, so no hint
  // shows while the check is still pending. Writing !userDirectoryOnPath_ would be true for the
  // empty optional and show the hint too early.
  return status_.kind == Status::Kind::installed && status_.location == Location::user &&
         userDirectoryOnPath_ == false;
}

QString CommandLineToolSection::exampleLabel() const { return tr("Copy example"); }

QString CommandLineToolSection::caption() const {
  return tr("Prints the transcript in a terminal with your Transcribe settings. Add --srt, --vtt or --output <folder> "
            "to save files, and run pellumar --help for every option.");
}

QString CommandLineToolSection::pathHint() const {
  return tr("Pellumar could not find ~/.local/bin in your shell's PATH settings. If a terminal says pellumar is not "
            "found, add this line to ~/.bashrc, then open a new terminal window.");
}

QString CommandLineToolSection::pathLineLabel() const { return tr("Copy PATH line"); }
QString CommandLineToolSection::userInstallTitle() const { return tr("Install for My Account Only"); }
QString CommandLineToolSection::userInstallHelp() const {
  return tr("Links ~/.local/bin/pellumar. No administrator password needed.");
}

void CommandLineToolSection::refresh() {
  status_ = installer_.status();
  if (status_.kind == Status::Kind::installed && status_.location == Location::user) {
    if (!pathChecks_) pathChecks_ = std::make_unique<SerialDispatchQueue>(QStringLiteral("com.pellumar.app.pathCheck"));
    // The hook and the folder are copied now, so the worker reads no member that the main thread
    // may be changing.
    pathChecks_->post([this, check = pathCheck_, folder = installer_.userDirectory()] {
      const bool onPath = check(folder);
      QMetaObject::invokeMethod(
          this,
          [this, onPath] {
            // A later read moved the link meanwhile: the answer is about a link no longer shown.
            if (status_.kind != Status::Kind::installed || status_.location != Location::user) return;
            userDirectoryOnPath_ = onPath;
            emit changed();
          },
          Qt::QueuedConnection);
    });
  } else {
    // Forgets the old answer, so that a link later put back in the user's folder shows no hint
    // until a new check has answered.
    userDirectoryOnPath_.reset();
  }
  // The status is announced without waiting for the PATH check, which emits changed() again when
  // it answers.
  emit changed();
}

void CommandLineToolSection::trigger(const QString& action) {
  if (isWorking_) return;
  const CommandLineToolInstaller installer = installer_;
  if (action == installAction) return installForAllUsers();
  if (action == installForUserAction) {
    return run([installer](std::stop_token stop) { return installer.install(Location::user, std::move(stop)); });
  }
  // Without a location there is nothing to act on, and the request is ignored, as an unknown
  // action name is.
  if (action == uninstallAction && status_.location) {
    return run([installer, where = *status_.location](std::stop_token stop) {
      return installer.uninstall(where, std::move(stop));
    });
  }
  if (action == updateAction && status_.location) {
    // An update installs again where the link already is; the system location goes through
    // installForAllUsers() for its handling of a cancelled password dialog.
    if (*status_.location == Location::system) return installForAllUsers();
    return run([installer](std::stop_token stop) { return installer.install(Location::user, std::move(stop)); });
  }
}

void CommandLineToolSection::installForAllUsers() {
  const CommandLineToolInstaller installer = installer_;
  run([installer](std::stop_token stop) { return installer.install(Location::system, std::move(stop)); },
      [this](const CommandLineToolInstaller::InstallError& error) -> std::optional<CommandLineToolInstaller::InstallError> {
        // Set for every failure, not just a cancelled one. A cancelled dialog yields the note and
        // no error; any other failure shows its error beside the offer. finish() calls this on the
        // main thread, so writing members is fine.
        offersUserInstall_ = true;
        if (error.kind != CommandLineToolInstaller::InstallError::Kind::cancelled) return error;
        noteText_ = tr("Installing in /usr/local/bin needs an administrator password. You can install for your "
                       "account only instead.");
        return std::nullopt;
      });
}

void CommandLineToolSection::run(Operation operation, ErrorHandling handlingError) {
  isWorking_ = true;
  // Clears the last banners but leaves offersUserInstall_, which only a success withdraws.
  errorText_.reset();
  noteText_.reset();
  emit changed();
  if (!operations_) operations_ = std::make_unique<SerialDispatchQueue>(QStringLiteral("com.pellumar.app.commandLineTool"));
  operations_->post([this, operation = std::move(operation), handlingError = std::move(handlingError),
                      stop = ending_.get_token()] {
    const auto outcome = operation(stop);
    QMetaObject::invokeMethod(this, [this, outcome, handlingError] { finish(outcome, handlingError); },
                              Qt::QueuedConnection);
  });
}

void CommandLineToolSection::finish(const CommandLineToolInstaller::Outcome& outcome,
                                    const ErrorHandling& handlingError) {
  if (!outcome) {
    // Without a handler the error is shown as it is; a handler may return nothing, which leaves
    // errorText_ empty.
    const auto shown = handlingError ? handlingError(outcome.error()) : std::optional(outcome.error());
    if (shown) errorText_ = shown->errorDescription();
  } else {
    offersUserInstall_ = false;
  }
  // Must precede refresh(), whose changed() then announces the new status and the enabled buttons
  // together.
  isWorking_ = false;
  refresh();
}

// The stop is permanent: ending_ is never replaced, so each token run() takes later is already
// stopped. A second call, such as the destructor's after a quit, has no effect.
void CommandLineToolSection::endOperations() { ending_.request_stop(); }

void CommandLineToolSection::copy(const QString& line) {
  if (pasteboard_) platform::copyPlainText(*pasteboard_, line);
  // Keeps the line rather than a flag: copying the PATH line after the example makes copied()
  // return the PATH line.
  copied_ = line;
  emit changed();
}

}  // namespace pellumar::app

// The meta-object code is compiled with the class (Pellumar/CMakeLists.txt says why).
#include "moc_CommandLineToolSection.cpp"
