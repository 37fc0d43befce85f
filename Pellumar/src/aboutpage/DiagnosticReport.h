#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace pellumar {
class SettingsStore;
}

namespace pellumar::app {

// The text a user pastes into a message to support: this computer's model and system version,
// Pellumar's version and settings, and whether its permissions are allowed. It never holds what
// the user dictated, the dictionary or any audio: settings that are texts or data (snippets, rules,
// names) are left out and only counted.
struct DiagnosticReport {
  struct Facts {
    QString computerModel;
    QString systemVersion;
    QString kernel;
    QString architecture;
    QString version;
    QString build;
    // Settings whose values are a switch or a number, by key.
    std::vector<std::pair<QString, QString>> settings;
    int otherSettingCount = 0;
    QString microphonePermission;
    QString accessibilityPermission;
  };

  static QString make(const Facts& facts);
  // Takes the switches and numbers of `store` into `facts`, in key order, and counts the rest.
  static void addSettings(Facts& facts, const SettingsStore& store);
};

}  // namespace pellumar::app
