#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace pellumar {

class SettingsStore;

// What the platform tells about one capture device; the transport is a four-character code
// ('bltn', 'usb ', 'blue', 'blea', 'virt', 'grup', 'fgrp', or anything else).
struct CaptureDeviceInfo {
  QString uid;
  QString name;
  bool isConnected = true;
  bool isInUseByAnotherApplication = false;
  std::uint32_t transportCode = 0;
  // It records what an output plays (a sound server's monitor of a sink), not what is said: the
  // recorder can still use it, but it is never offered as a microphone.
  bool isOutputMonitor = false;
  friend bool operator==(const CaptureDeviceInfo&, const CaptureDeviceInfo&) = default;
};

namespace MicrophoneSelection {

enum class Transport { builtIn, usb, bluetooth, virtualDevice, aggregate, other };

// Every case except virtual and aggregate is a physical device.
bool isPhysical(Transport transport);
QString toString(Transport transport);

struct Candidate {
  QString uid;
  QString name;
  Transport transport = Transport::other;
  bool isConnected = false;
};

// The four characters' bytes as a big-endian number, the first character in the highest byte.
std::uint32_t fourCharacterCode(const QByteArray& code);

// The name check comes first: a name that marks a meeting, noise-removal or loopback tool is
// virtual whatever the transport code says.
Transport transport(std::uint32_t fourCC, const QString& name);

// The device to record from when the user chose nothing: the system default, unless it is virtual
// or an aggregate and a connected physical microphone exists (built-in, then USB, Bluetooth, other).
std::optional<QString> recordingUID(const std::optional<QString>& defaultUID, const std::vector<Candidate>& candidates);

// The transport code of a sound-server source from its property set ("device.bus",
// "device.class", "device.api", "device.form_factor"); a monitor of an output is virtual.
std::uint32_t transportCode(const QMap<QString, QString>& properties, bool isMonitor);

// Whether a sound-server source only records what an output plays: the server says it is the
// monitor of a sink, or its "device.class" is "monitor" (PulseAudio's and PipeWire's mark). A
// virtual input the user made (a null, remapped or filtered source) is not one.
bool isOutputMonitor(const QMap<QString, QString>& properties, bool isMonitorOfSink);

}  // namespace MicrophoneSelection

// One microphone as the settings pages and the menu-bar panel list it.
struct MicrophoneDevice {
  QString id;
  QString name;
  bool isDefault = false;
  bool isConnected = false;
  bool isInUseByAnotherApplication = false;
  MicrophoneSelection::Transport transport = MicrophoneSelection::Transport::other;
  friend bool operator==(const MicrophoneDevice&, const MicrophoneDevice&) = default;
};

struct MicrophoneSubstitution {
  QString virtualName;  // the system default's name
  QString usedName;     // the device recorded from instead
  friend bool operator==(const MicrophoneSubstitution&, const MicrophoneSubstitution&) = default;
};

// The catalogue's rules over one snapshot of the platform's devices; the platform service asks
// the system at each call and hands the facts here.
namespace MicrophoneCatalogRules {

std::vector<MicrophoneDevice> devices(const std::optional<CaptureDeviceInfo>& systemDefault,
                                      const std::vector<CaptureDeviceInfo>& discovered);
std::optional<CaptureDeviceInfo> defaultRecordingDevice(const std::optional<CaptureDeviceInfo>& systemDefault,
                                                        const std::vector<CaptureDeviceInfo>& discovered);
std::optional<MicrophoneSubstitution> defaultSubstitution(const std::optional<CaptureDeviceInfo>& systemDefault,
                                                          const std::vector<CaptureDeviceInfo>& discovered);

}  // namespace MicrophoneCatalogRules

namespace MicrophonePreferences {

inline const QString preferenceKey = QStringLiteral("Pellumar.selectedMicrophoneUID");

std::optional<QString> selectedDeviceUID(const SettingsStore& defaults);
// An absent identifier removes the key, so the recorder follows the system again.
void save(const std::optional<QString>& deviceUID, SettingsStore& defaults);

}  // namespace MicrophonePreferences

}  // namespace pellumar
