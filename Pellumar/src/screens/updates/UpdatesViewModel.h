#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <optional>

#include "screens/updates/AppUpdater.h"

namespace pellumar::app {

// What the About page shows of updates: the installed version and build, the automatic switch,
// the last check and whether a check runs, mirrored from the application's updater. Main thread.
class UpdatesViewModel final : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool automaticEnabled READ automaticEnabled NOTIFY changed)
  // Whether the automatic switch does anything: the updater looks for new versions by itself.
  Q_PROPERTY(bool automaticAvailable READ automaticAvailable NOTIFY changed)
  Q_PROPERTY(bool updateInProgress READ updateInProgress NOTIFY changed)
  Q_PROPERTY(QString installedVersion READ installedVersion CONSTANT)
  Q_PROPERTY(QString installedBuild READ installedBuild CONSTANT)
  Q_PROPERTY(pellumar::app::AppUpdater* updater READ updater CONSTANT)

 public:
  UpdatesViewModel(AppUpdater& updater, QString installedVersion, QString installedBuild, QObject* parent = nullptr);

  // The version and the build number this program was built as; "0.0.0" and "0" when the build
  // names none.
  static QString bundleVersion();
  static QString bundleBuild();
  static QString versionOrDefault(const QString& built) { return built.isEmpty() ? QStringLiteral("0.0.0") : built; }
  static QString buildOrDefault(const QString& built) { return built.isEmpty() ? QStringLiteral("0") : built; }

  bool automaticEnabled() const { return automaticEnabled_; }
  bool automaticAvailable() const { return automaticAvailable_; }
  bool updateInProgress() const { return updateInProgress_; }
  std::optional<QDateTime> lastCheck() const { return lastCheck_; }
  const QString& installedVersion() const { return installedVersion_; }
  const QString& installedBuild() const { return installedBuild_; }
  AppUpdater* updater() const { return &updater_; }

  Q_INVOKABLE void setAutomaticEnabled(bool enabled);

 signals:
  void changed();

 private:
  void copyFromUpdater();

  AppUpdater& updater_;
  QString installedVersion_;
  QString installedBuild_;
  bool automaticEnabled_ = false;
  bool automaticAvailable_ = false;
  bool updateInProgress_ = false;
  std::optional<QDateTime> lastCheck_;
};

}  // namespace pellumar::app
