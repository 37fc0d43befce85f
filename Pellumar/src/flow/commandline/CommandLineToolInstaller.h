#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <stop_token>

#include "flow/commandline/ToolLinkFiles.h"
#include "pellumar/core/base/Expected.h"
#include "pellumar/platform/files/PrivilegedRunner.h"

namespace pellumar::app {

// Makes the `pellumar` program installed beside the application reachable as the terminal
// command "pellumar": a symbolic link in /usr/local/bin (through the administrator's password
// dialog when that folder is not writable) or in the user's own ~/.local/bin. It removes such a
// link again, reports the state of both, and tells whether a folder is on the shell's PATH as the
// start-up files set it. A link is Pellumar's when it points at a `pellumar` program that lies
// beside a Pellumar application: that application is the install's marker. Every call examines
// the disk afresh; nothing is cached. Blocking: callers run install, uninstall and the PATH check
// off the main thread.
class CommandLineToolInstaller {
 public:
  enum class Location { system, user };

  struct Status {
    enum class Kind {
      installed,     // the link in `location` points at this copy's program, or is that program
      otherCopy,     // the link in `location` points at another copy's program
      conflict,      // the system link path holds something that is not Pellumar's
      unavailable,   // this copy has no program to link
      notInstalled,
    };
    Kind kind = Kind::notInstalled;
    std::optional<Location> location;
    // The link's own path (never its target); empty for unavailable and notInstalled.
    QString link;
    // False when what lies at the link path is no link but this copy's program itself, installed
    // there with the application (the default prefix puts it in /usr/local/bin): there is nothing
    // to uninstall.
    bool isLink = true;

    static Status installed(Location where, QString link) { return {Kind::installed, where, std::move(link)}; }
    static Status installedProgram(Location where, QString path) { return {Kind::installed, where, std::move(path), false}; }
    static Status otherCopy(Location where, QString link) { return {Kind::otherCopy, where, std::move(link)}; }
    static Status conflict(QString link) { return {Kind::conflict, std::nullopt, std::move(link)}; }
    static Status unavailable() { return {Kind::unavailable, std::nullopt, {}}; }
    static Status notInstalled() { return {}; }
    friend bool operator==(const Status&, const Status&) = default;
  };

  struct InstallError {
    enum class Kind {
      occupied,     // payload: the link's path
      failed,       // payload: the message
      unavailable,
      cancelled,
      fileSystem,   // payload: the file system's own words
    };
    Kind kind = Kind::failed;
    QString payload;

    static InstallError occupied(QString link) { return {Kind::occupied, std::move(link)}; }
    static InstallError failed(QString message) { return {Kind::failed, std::move(message)}; }
    static InstallError unavailable() { return {Kind::unavailable, {}}; }
    static InstallError cancelled() { return {Kind::cancelled, {}}; }
    static InstallError fileSystem(QString message) { return {Kind::fileSystem, std::move(message)}; }
    QString errorDescription() const;
    friend bool operator==(const InstallError&, const InstallError&) = default;
  };

  using Outcome = Expected<Done, InstallError>;

  // Where the PATH check looks: the home folder and the system's configuration folder.
  struct ShellSettingsPlaces {
    QString home;
    QString etc = QStringLiteral("/etc");
  };

  // The user's start-up files, relative to the home folder, in the order they are read.
  static const QStringList shellStartupFiles;
  // The program's name, beside the application and as the link.
  static inline const QString toolName = QStringLiteral("pellumar");
  // The application's own executable: beside a `pellumar` program it marks that program as ours.
  static inline const QString applicationName = QStringLiteral("Pellumar");

  // `appURL` is the folder the running application's executable is in.
  CommandLineToolInstaller(QString appURL, QString systemDirectory, QString userDirectory,
                           std::shared_ptr<ToolLinkFiles> fileManager,
                           std::shared_ptr<platform::PrivilegedRunner> administrator);
  // This application's installer: its own folder, /usr/local/bin and ~/.local/bin.
  static CommandLineToolInstaller forThisApplication(std::shared_ptr<platform::PrivilegedRunner> administrator);

  const QString& appURL() const { return appURL_; }
  const QString& systemDirectory() const { return systemDirectory_; }
  const QString& userDirectory() const { return userDirectory_; }
  // The program this copy links, standardized.
  QString toolPath() const;
  QString linkPath(Location location) const;

  Status status() const;
  // A stop ends an administrator's step under way as a dismissal of its password dialog would,
  // and starts none after it: the outcome is then `cancelled`.
  Outcome install(Location location, std::stop_token stop = {}) const;
  Outcome uninstall(Location location, std::stop_token stop = {}) const;

  // Whether the path names a `pellumar` program beside a Pellumar application.
  static bool isPellumarTool(const QString& path);

  // Whether the shell's PATH, as the start-up and system files set it, names the folder.
  static bool shellPathIncludes(const QString& folder);
  static bool shellPathIncludes(const QString& folder, const ShellSettingsPlaces& places);
  // The folders of fish's universal `fish_user_paths`, from the text of its variables file.
  static QStringList fishUserPaths(const QString& text);
  // The forms a start-up file may name the folder by: as it is, and under the home folder with
  // "~/", "$HOME/" or "${HOME}/" in front.
  static QSet<QString> pathSpellings(const QString& path, const QString& home);
  // Whether a start-up file's line changes PATH: an assignment (also after export, or zsh's
  // `path` array), fish's `fish_add_path`, or `set` of PATH or fish_user_paths.
  static bool setsPath(const QString& line);

 private:
  std::optional<QString> linkTarget(const QString& link) const;
  std::optional<InstallError> ensureReplaceable(const QString& link) const;
  Outcome replaceDirectly(const QString& link) const;
  Outcome runAsAdministrator(const QStringList& arguments, const std::stop_token& stop) const;

  QString appURL_;
  QString systemDirectory_;
  QString userDirectory_;
  std::shared_ptr<ToolLinkFiles> fileManager_;
  std::shared_ptr<platform::PrivilegedRunner> administrator_;
};

}  // namespace pellumar::app
