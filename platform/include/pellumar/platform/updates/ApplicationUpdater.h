#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "pellumar/core/base/Expected.h"

namespace pellumar::platform {

// Why an update step failed, as the user is to read it; the suggestion says what to do about it
// and may be empty.
struct UpdaterError {
  QString description;
  QString recoverySuggestion;
};

// What an updater asks of the application while it works. Main thread.
class ApplicationUpdaterDelegate {
 public:
  virtual ~ApplicationUpdaterDelegate() = default;
  // The feed channels a check may take builds from besides the released ones.
  virtual QSet<QString> allowedChannels() = 0;
  // Where the feed is; none when the build names none.
  virtual std::optional<QString> feedAddress() = 0;
  virtual bool mayCheckForUpdates() = 0;
  // A check (automatic or asked for) has ended, with or without an error.
  virtual void updateCycleFinished(const std::optional<UpdaterError>& error) = 0;
  virtual void updateAborted(const UpdaterError& error) = 0;
};

// How an updater tells the user what it found. Each alert calls `acknowledge` once, when the user
// has dismissed it.
class ApplicationUpdaterUserDriver {
 public:
  virtual ~ApplicationUpdaterUserDriver() = default;
  virtual void showUpdateNotFound(const UpdaterError& error, std::function<void()> acknowledge) = 0;
  virtual void showUpdaterError(const UpdaterError& error, std::function<void()> acknowledge) = 0;
  // `relaunched`: the update was installed by a relaunch the user already saw.
  virtual void showUpdateInstalled(bool relaunched, std::function<void()> acknowledge) = 0;
};

// The service that finds, fetches and installs newer builds of the application. Main thread.
class ApplicationUpdater {
 public:
  virtual ~ApplicationUpdater() = default;

  virtual Status<UpdaterError> start() = 0;
  virtual bool canCheckForUpdates() const = 0;
  // Whether it looks for a new version by itself while automatic checks are on; one that never
  // does gives the automatic switch nothing to turn on.
  virtual bool checksInBackground() const = 0;
  virtual bool automaticallyChecksForUpdates() const = 0;
  virtual void setAutomaticallyChecksForUpdates(bool automatic) = 0;
  virtual std::optional<QDateTime> lastUpdateCheckDate() const = 0;
  // A check the user asked for: what it finds reaches the user through the driver.
  virtual void checkForUpdates() = 0;
};

// Makes the updater of this system over the application's delegate and driver, which outlive it.
using MakeApplicationUpdater =
    std::function<std::unique_ptr<ApplicationUpdater>(ApplicationUpdaterDelegate&, ApplicationUpdaterUserDriver&)>;

// A desktop application on Linux is updated by the package manager that installed it, so there is
// no updater of its own: this one starts, contacts nothing, never checks in the background, and
// answers every check with the error that says where updates come from.
std::unique_ptr<ApplicationUpdater> makeUnavailableApplicationUpdater(ApplicationUpdaterDelegate& delegate,
                                                                      ApplicationUpdaterUserDriver& driver);

inline const QString applicationUpdatesUnavailableMessage = QStringLiteral(
    "Updates are not available on this system. Install a newer Pellumar the way you installed this one.");

}  // namespace pellumar::platform
