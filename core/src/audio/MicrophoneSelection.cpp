/*
 * Decides which microphone to record from and how microphones are listed. A source's properties
 * are reduced to a four-character code, the code and the device name to a transport, and the
 * transport decides whether the system default is kept or another candidate takes its place. The
 * catalog rules apply this to discovered devices: one path builds the sorted list, another finds
 * the device that stands for the default and whether it differs from the one the system named. The
 * preference functions store or clear a given UID and take no part in that choice.
 */
#include "pellumar/core/audio/MicrophoneSelection.h"

#include "pellumar/core/settings/SettingsStore.h"

#include <QCollator>
#include <algorithm>

namespace pellumar {

namespace MicrophoneSelection {

namespace {

// These are searched for as substrings of a lowercased device name, so an entry must itself be
// lowercase or it would never match.
const char* const virtualNames[] = {"krisp",   "zoomaudiodevice",  "zoom audio", "microsoft teams audio", "blackhole",
                                    "loopback", "background music", "descript",   "soundflower"};

std::uint32_t code(const char* text) { return fourCharacterCode(QByteArray(text)); }

}  // namespace

// An unrecognised transport counts as physical, so a default device whose code is unknown is kept,
// not replaced.
bool isPhysical(Transport transport) {
  return transport != Transport::virtualDevice && transport != Transport::aggregate;
}

QString toString(Transport transport) {
  switch (transport) {
    case Transport::builtIn:
      return QStringLiteral("builtIn");
    case Transport::usb:
      return QStringLiteral("usb");
    case Transport::bluetooth:
      return QStringLiteral("bluetooth");
    case Transport::virtualDevice:
      return QStringLiteral("virtual");
    case Transport::aggregate:
      return QStringLiteral("aggregate");
    case Transport::other:
      return QStringLiteral("other");
  }
  return {};
}

// Packs the bytes with the first one highest: "usb " gives 0x75736220, the trailing space being
// part of the code. Beyond four bytes the earliest ones are shifted out.
std::uint32_t fourCharacterCode(const QByteArray& text) {
  std::uint32_t value = 0;
  // The cast to an unsigned byte keeps a value of 0x80 or more from being sign-extended over the
  // bytes already packed.
  for (const char byte : text) value = (value << 8) + static_cast<std::uint8_t>(byte);
  return value;
}

// The name is tested before the code, so a device called "BlackHole 2ch" is virtual even if its
// code says "bltn". A code that matches nothing gives other.
Transport transport(std::uint32_t fourCC, const QString& name) {
  const QString lowered = name.toLower();
  for (const char* marker : virtualNames) {
    if (lowered.contains(QLatin1String(marker))) return Transport::virtualDevice;
  }
  if (fourCC == code("bltn")) return Transport::builtIn;
  if (fourCC == code("usb ")) return Transport::usb;
  if (fourCC == code("blue") || fourCC == code("blea")) return Transport::bluetooth;
  if (fourCC == code("virt")) return Transport::virtualDevice;
  if (fourCC == code("grup") || fourCC == code("fgrp")) return Transport::aggregate;
  return Transport::other;
}

// Replaces a virtual or aggregate default by a connected physical device. Without a default there
// is no answer, and a default missing from the candidates is returned as it is, because nothing is
// known about its transport. Example: the default is an aggregate, the built-in microphone is
// disconnected and a USB one is connected, so the USB one is returned.
std::optional<QString> recordingUID(const std::optional<QString>& defaultUID, const std::vector<Candidate>& candidates) {
  if (!defaultUID) return std::nullopt;
  const auto match = std::find_if(candidates.begin(), candidates.end(),
                                  [&](const Candidate& candidate) { return candidate.uid == *defaultUID; });
  if (match == candidates.end() || isPhysical(match->transport)) return defaultUID;
  // The outer loop makes transport outrank list position; within one transport the first connected
  // candidate wins. Virtual and aggregate are left out, so neither can be the substitute.
  for (const Transport preferred : {Transport::builtIn, Transport::usb, Transport::bluetooth, Transport::other}) {
    for (const Candidate& candidate : candidates) {
      if (candidate.isConnected && candidate.transport == preferred) return candidate.uid;
    }
  }
  // With no connected physical device the virtual default is still better than no device.
  return defaultUID;
}

// Maps sound server properties to the same codes that transport() reads. The software checks come
// first because a filter on top of a USB microphone may also carry the bus "usb", and would then
// pass for the hardware itself.
std::uint32_t transportCode(const QMap<QString, QString>& properties, bool isMonitor) {
  const QString deviceClass = properties.value(QStringLiteral("device.class"));
  // A monitor records what an output plays; "abstract" marks null and other software devices and
  // "filter" the echo-cancel and noise-removal sources that sit on top of a real one.
  // PipeWire marks a source made in software (a loopback, a virtual microphone) by its media class.
  if (isMonitor || deviceClass == QLatin1String("monitor") || deviceClass == QLatin1String("abstract") ||
      deviceClass == QLatin1String("filter") ||
      properties.value(QStringLiteral("media.class")).endsWith(QLatin1String("/Virtual"))) {
    return code("virt");
  }
  const QString bus = properties.value(QStringLiteral("device.bus"));
  if (bus == QLatin1String("usb")) return code("usb ");
  if (bus == QLatin1String("bluetooth") || properties.value(QStringLiteral("device.api")).startsWith(QLatin1String("bluez"))) {
    return code("blue");
  }
  if (bus == QLatin1String("pci") || bus == QLatin1String("platform") || bus == QLatin1String("isa") ||
      properties.value(QStringLiteral("device.form_factor")) == QLatin1String("internal")) {
    return code("bltn");
  }
  // transport() tests for no such code, so this ends as other unless the device name marks it as
  // virtual.
  return code("othr");
}

bool isOutputMonitor(const QMap<QString, QString>& properties, bool isMonitorOfSink) {
  return isMonitorOfSink || properties.value(QStringLiteral("device.class")) == QLatin1String("monitor");
}

}  // namespace MicrophoneSelection

namespace MicrophoneCatalogRules {

namespace {

MicrophoneSelection::Transport transportOf(const CaptureDeviceInfo& device) {
  return MicrophoneSelection::transport(device.transportCode, device.name);
}

}  // namespace

std::vector<MicrophoneDevice> devices(const std::optional<CaptureDeviceInfo>& systemDefault,
                                      const std::vector<CaptureDeviceInfo>& discovered) {
  std::vector<MicrophoneDevice> list;
  for (const CaptureDeviceInfo& device : discovered) {
    // Skipped by name before any transport is worked out; the match is case-sensitive and only at
    // the start of the name.
    if (device.name.startsWith(QLatin1String("CADefaultDeviceAggregate-"))) continue;
    // A monitor hears the computer's own output, never the user: choosing it would record
    // silence or whatever plays, so the lists leave it out (even as the system default).
    if (device.isOutputMonitor) continue;
    list.push_back({device.uid, device.name, systemDefault && systemDefault->uid == device.uid, device.isConnected,
                    device.isInUseByAnotherApplication, transportOf(device)});
  }
  // Names are compared by the locale's rules without regard to case. The default goes first
  // whatever its name, and the stable sort keeps devices with equal names in the order they were
  // discovered.
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::stable_sort(list.begin(), list.end(), [&](const MicrophoneDevice& a, const MicrophoneDevice& b) {
    if (a.isDefault != b.isDefault) return a.isDefault;
    return collator.compare(a.name, b.name) < 0;
  });
  return list;
}

// Gives the full record of the device that recording with the default setting would use. The
// result is empty only when there is no system default.
std::optional<CaptureDeviceInfo> defaultRecordingDevice(const std::optional<CaptureDeviceInfo>& systemDefault,
                                                        const std::vector<CaptureDeviceInfo>& discovered) {
  std::vector<MicrophoneSelection::Candidate> candidates;
  // The default is added ahead of the discovered devices so that recordingUID finds its transport
  // even if discovery did not report it. If it appears twice, this first entry is the one that
  // decides.
  if (systemDefault) {
    candidates.push_back({systemDefault->uid, systemDefault->name, transportOf(*systemDefault), systemDefault->isConnected});
  }
  for (const CaptureDeviceInfo& device : discovered) {
    candidates.push_back({device.uid, device.name, transportOf(device), device.isConnected});
  }
  const auto chosen = MicrophoneSelection::recordingUID(
      systemDefault ? std::optional<QString>(systemDefault->uid) : std::nullopt, candidates);
  // The discovered record is preferred to the system's own. A chosen UID that was not discovered
  // can only be the default's, so falling through to the default returns the right device.
  if (chosen) {
    for (const CaptureDeviceInfo& device : discovered) {
      if (device.uid == *chosen) return device;
    }
  }
  return systemDefault;
}

// Reports a substitution only when the UIDs differ, so two devices with the same name still count
// as a change. The pair holds the system's device name first and the name of the one used second.
std::optional<MicrophoneSubstitution> defaultSubstitution(const std::optional<CaptureDeviceInfo>& systemDefault,
                                                          const std::vector<CaptureDeviceInfo>& discovered) {
  const auto used = defaultRecordingDevice(systemDefault, discovered);
  if (!systemDefault || !used || used->uid == systemDefault->uid) return std::nullopt;
  return MicrophoneSubstitution{systemDefault->name, used->name};
}

}  // namespace MicrophoneCatalogRules

namespace MicrophonePreferences {

std::optional<QString> selectedDeviceUID(const SettingsStore& defaults) { return defaults.stringValue(preferenceKey); }

// No UID removes the key instead of storing an empty string, so "nothing selected" stays distinct
// from a stored value.
void save(const std::optional<QString>& deviceUID, SettingsStore& defaults) {
  if (deviceUID) {
    defaults.setString(preferenceKey, *deviceUID);
  } else {
    defaults.removeObject(preferenceKey);
  }
}

}  // namespace MicrophonePreferences

}  // namespace pellumar
