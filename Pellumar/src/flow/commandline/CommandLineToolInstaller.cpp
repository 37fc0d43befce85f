#include "flow/commandline/CommandLineToolInstaller.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUuid>

namespace pellumar::app {
namespace {

QString text(const char* source) { return QCoreApplication::translate("CommandLineToolInstaller", source); }

QString joined(const QString& folder, const QString& name) { return folder + QLatin1Char('/') + name; }

// The folder a link lies in: its path without the last component.
QString folderOf(const QString& path) {
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

}  // namespace

QString CommandLineToolInstaller::InstallError::errorDescription() const {
  switch (kind) {
    case Kind::occupied:
      return QCoreApplication::translate(
                 "CommandLineToolInstaller",
                 "%1 already exists and is not Pellumar's. Remove it first, or install for your account only.")
          .arg(payload);
    case Kind::unavailable:
      return text("This copy of Pellumar does not include the command-line tool.");
    case Kind::cancelled:
      return text("Installation was cancelled.");
    case Kind::failed:
    case Kind::fileSystem:
      return payload;
  }
  return payload;
}

CommandLineToolInstaller::CommandLineToolInstaller(QString appURL, QString systemDirectory, QString userDirectory,
                                                   std::shared_ptr<ToolLinkFiles> fileManager,
                                                   std::shared_ptr<platform::PrivilegedRunner> administrator)
    : appURL_(std::move(appURL)),
      systemDirectory_(std::move(systemDirectory)),
      userDirectory_(std::move(userDirectory)),
      fileManager_(std::move(fileManager)),
      administrator_(std::move(administrator)) {}

CommandLineToolInstaller CommandLineToolInstaller::forThisApplication(
    std::shared_ptr<platform::PrivilegedRunner> administrator) {
  return CommandLineToolInstaller(QCoreApplication::applicationDirPath(), QStringLiteral("/usr/local/bin"),
                                  joined(QDir::homePath(), QStringLiteral(".local/bin")),
                                  std::make_shared<ToolLinkFiles>(), std::move(administrator));
}

QString CommandLineToolInstaller::toolPath() const { return QDir::cleanPath(joined(appURL_, toolName)); }

QString CommandLineToolInstaller::linkPath(Location location) const {
  return joined(location == Location::system ? systemDirectory_ : userDirectory_, toolName);
}

bool CommandLineToolInstaller::isPellumarTool(const QString& path) {
  // Standardized only: a path through another link is compared as written.
  const QString standardized = QDir::cleanPath(path);
  if (!standardized.startsWith(QLatin1Char('/')) || QFileInfo(standardized).fileName() != toolName) return false;
  const QFileInfo marker(joined(folderOf(standardized), applicationName));
  return marker.isFile() && marker.isExecutable();
}

// The link's target, resolved against the link's folder when it is relative; nothing when no
// symbolic link is there.
std::optional<QString> CommandLineToolInstaller::linkTarget(const QString& link) const {
  const auto destination = fileManager_->linkDestination(link);
  if (!destination) return std::nullopt;
  if (destination->startsWith(QLatin1Char('/'))) return *destination;
  return joined(folderOf(link), *destination);
}

CommandLineToolInstaller::Status CommandLineToolInstaller::status() const {
  const QString tool = toolPath();
  if (!fileManager_->isExecutable(tool)) return Status::unavailable();
  std::optional<Status> otherCopy;
  std::optional<Status> conflict;
  for (const Location location : {Location::system, Location::user}) {
    const QString link = linkPath(location);
    if (const auto target = linkTarget(link)) {
      if (QDir::cleanPath(*target) == tool) return Status::installed(location, link);
      if (isPellumarTool(*target)) {
        if (!otherCopy) otherCopy = Status::otherCopy(location, link);
      } else if (location == Location::system && !conflict) {
        conflict = Status::conflict(link);
      }
    } else if (fileManager_->isSameFile(link, tool)) {
      // No link, but the very file this copy runs: installed there with the application. A
      // program that only looks like ours (a copy, one beside another Pellumar) proves nothing.
      return Status::installedProgram(location, link);
    } else if (location == Location::system && fileManager_->exists(link) && !conflict) {
      conflict = Status::conflict(link);
    }
  }
  if (otherCopy) return *otherCopy;
  if (conflict) return *conflict;
  return Status::notInstalled();
}

std::optional<CommandLineToolInstaller::InstallError> CommandLineToolInstaller::ensureReplaceable(
    const QString& link) const {
  if (const auto target = linkTarget(link)) {
    if (isPellumarTool(*target)) return std::nullopt;
    return InstallError::occupied(link);
  }
  if (fileManager_->exists(link)) return InstallError::occupied(link);
  return std::nullopt;
}

CommandLineToolInstaller::Outcome CommandLineToolInstaller::install(Location location, std::stop_token stop) const {
  if (!fileManager_->isExecutable(toolPath())) return unexpected(InstallError::unavailable());
  const QString link = linkPath(location);
  if (auto occupied = ensureReplaceable(link)) return unexpected(*occupied);
  const QString folder = folderOf(link);
  if (location == Location::user || fileManager_->isWritableDirectory(folder)) return replaceDirectly(link);
  if (!fileManager_->exists(folder)) {
    const auto made =
        runAsAdministrator({QStringLiteral("/bin/mkdir"), QStringLiteral("-p"), QStringLiteral("--"), folder}, stop);
    if (!made) return made;
  }
  // GNU ln makes the new link under a temporary name and renames it over the old one.
  return runAsAdministrator({QStringLiteral("/bin/ln"), QStringLiteral("-sfn"), QStringLiteral("--"),
                             joined(appURL_, toolName), link},
                            stop);
}

CommandLineToolInstaller::Outcome CommandLineToolInstaller::replaceDirectly(const QString& link) const {
  const QString folder = folderOf(link);
  if (auto failure = fileManager_->makePath(folder)) return unexpected(InstallError::fileSystem(*failure));
  // The new link is made under a name of its own beside the old one, then renamed over it in one
  // step: the command is never missing, and a link that cannot be made leaves the old one working.
  const QString temporary =
      joined(folder, QStringLiteral(".%1-%2").arg(toolName, QUuid::createUuid().toString(QUuid::Id128).left(12)));
  if (auto failure = fileManager_->createSymlink(joined(appURL_, toolName), temporary))
    return unexpected(InstallError::fileSystem(*failure));
  if (auto failure = fileManager_->rename(temporary, link)) {
    (void)fileManager_->remove(temporary);
    return unexpected(InstallError::fileSystem(*failure));
  }
  return Done{};
}

CommandLineToolInstaller::Outcome CommandLineToolInstaller::uninstall(Location location, std::stop_token stop) const {
  const QString link = linkPath(location);
  const auto target = linkTarget(link);
  // A plain file at the link path is left alone.
  if (!target) return Done{};
  if (!isPellumarTool(*target)) return unexpected(InstallError::occupied(link));
  // The user's own folder is removed from directly, writable or not: only the system folder is
  // the administrator's.
  if (location == Location::user || fileManager_->isWritableDirectory(folderOf(link))) {
    if (auto failure = fileManager_->remove(link)) return unexpected(InstallError::fileSystem(*failure));
    return Done{};
  }
  return runAsAdministrator({QStringLiteral("/bin/rm"), QStringLiteral("-f"), QStringLiteral("--"), link}, stop);
}

CommandLineToolInstaller::Outcome CommandLineToolInstaller::runAsAdministrator(const QStringList& arguments,
                                                                             const std::stop_token& stop) const {
  using Kind = platform::PrivilegedRunner::Outcome::Kind;
  const auto outcome = administrator_ ? administrator_->run(arguments, stop)
                                      : platform::PrivilegedRunner::Outcome{Kind::notStarted, {}};
  switch (outcome.kind) {
    case Kind::succeeded:
      return Done{};
    case Kind::notStarted:
      return unexpected(InstallError::failed(text("Pellumar could not prepare the installer.")));
    case Kind::cancelled:
      return unexpected(InstallError::cancelled());
    case Kind::failed:
      break;
  }
  if (outcome.errorOutput.isEmpty()) return unexpected(InstallError::failed(text("The command-line tool could not be installed.")));
  return unexpected(InstallError::failed(outcome.errorOutput));
}

}  // namespace pellumar::app
