#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "pellumar/platform/desktop/DesktopApplications.h"
#include "pellumar/storage/history/DictationRecord.h"

namespace pellumar::app {

// How a screen draws an application's icon: a file (as a URL) or a theme icon name; both empty
// when the application has no icon, or none is known.
struct TargetApplicationIcon {
  QString source;
  QString themeName;
  bool isEmpty() const { return source.isEmpty() && themeName.isEmpty(); }
  // A desktop entry's Icon value: an absolute path is a file, anything else a theme name.
  static TargetApplicationIcon fromEntry(const QString& entryIcon);
  friend bool operator==(const TargetApplicationIcon&, const TargetApplicationIcon&) = default;
};

// The installed application a dictation was made in, found by its desktop entry, for the screens
// that list dictations (the tray panel's History tab and the History page). Without desktop
// entries nothing is ever found. Main thread only.
class TargetApplications {
 public:
  explicit TargetApplications(std::shared_ptr<const platform::DesktopApplications> applications = nullptr)
      : applications_(std::move(applications)) {}

  // The entry of the application with this identity (a window class); none for an empty one.
  std::optional<platform::DesktopApplication> find(const QString& applicationId) const;
  // The entry of the record's target: by its recorded identity, else by its recorded name.
  std::optional<platform::DesktopApplication> ofRecord(const storage::DictationRecord& record) const;
  // The icon of the application with this identity; empty when none is known.
  TargetApplicationIcon icon(const QString& applicationId) const;

 private:
  std::shared_ptr<const platform::DesktopApplications> applications_;
};

}  // namespace pellumar::app
