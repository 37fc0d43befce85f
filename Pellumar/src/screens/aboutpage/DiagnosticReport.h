#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "screens/settings/PermissionStatus.h"

namespace pellumar {
class SettingsStore;
}

namespace pellumar::app {

// The short plain text a user pastes into a message to support: Pellumar's version, this
// computer's system and hardware, the languages, the chosen voice model and formatting, the
// permissions, the update switch and the downloaded models. It never holds what the user dictated,
// the dictionary, snippets or any audio.
struct DiagnosticReport {
  // What the report reads besides the settings, gathered when it is made.
  struct Facts {
    std::optional<QString> version;
    std::optional<QString> build;
    // The distribution's name and the kernel's version.
    QString distribution;
    QString kernelVersion;
    std::optional<QString> productName;
    std::optional<QString> processor;
    quint64 memoryBytes = 0;
    std::optional<QString> interfaceLanguage;
    // Whether the sound server answers with a source to record from; none: not known.
    std::optional<PermissionStatus> microphone;
    bool accessibilityAllowed = false;
    // The models folder; none when it could not be resolved.
    std::optional<QString> modelsFolder;
    // The Parakeet runtimes' latest tensor summaries, one line each (none unless they were observed).
    QStringList tensorSummaries;
  };

  // The report: one line each, in a fixed order, each ended by a line feed. A missing value reads
  // "?"; the models line is there only when models were downloaded, the tensor lines after it only
  // when a decode was observed.
  static QString make(const Facts& facts, const SettingsStore& defaults);
  // This computer's system, machine and memory as the kernel and firmware report them.
  static void addThisComputer(Facts& facts);
  // The folder's entries by name, sorted, hidden ones left out; none when it cannot be listed.
  static std::optional<QStringList> downloadedModels(const std::optional<QString>& modelsFolder);
  static QString microphoneState(std::optional<PermissionStatus> status);
};

}  // namespace pellumar::app
