#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "pellumar/core/base/RequiredHook.h"

namespace pellumar::app {

// Opens the desktop's sound settings, where the microphone is chosen and unmuted: GNOME's
// settings, else the PulseAudio volume control. What the user should be told when neither is
// installed (nothing when one was started).
struct MicrophoneSettingsOpener {
  // The full path of a program on PATH, empty when there is none.
  RequiredHook<QString(const QString& program)> findExecutable{"MicrophoneSettingsOpener.findExecutable"};
  RequiredHook<bool(const QString& program, const QStringList& arguments)> startDetached{
      "MicrophoneSettingsOpener.startDetached"};
};

MicrophoneSettingsOpener desktopMicrophoneSettingsOpener();

std::optional<QString> openMicrophoneSettings(const MicrophoneSettingsOpener& opener);

}  // namespace pellumar::app
