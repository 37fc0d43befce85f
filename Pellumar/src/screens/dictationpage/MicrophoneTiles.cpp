/*
 * Turns the device list and the saved choice into the maps the grid draws, one call of `tile` per
 * entry. `rows` and `labels` both put the system default first and then follow the list, so the
 * names measured are the names shown.
 */
#include "screens/dictationpage/MicrophoneTiles.h"

#include <QCoreApplication>
#include <QVariantMap>

namespace pellumar::app::MicrophoneTiles {

namespace {
QString text(const char* source) { return QCoreApplication::translate("AudioScreen", source); }

// Everything that differs between a chosen tile and the others follows from `selected`. It is
// independent of `enabled`: a chosen device that gets unplugged is both selected and disabled.
QVariantMap tile(const QString& id, const QString& icon, const QString& name, const QString& detail, bool selected,
                 bool enabled) {
  return {{QStringLiteral("id"), id},
          {QStringLiteral("icon"), icon},
          {QStringLiteral("name"), name},
          {QStringLiteral("detail"), detail},
          {QStringLiteral("selected"), selected},
          {QStringLiteral("enabled"), enabled},
          {QStringLiteral("useTitle"), selected ? text("In use") : text("Use")},
          {QStringLiteral("useIcon"), selected ? QStringLiteral("checkmark") : QStringLiteral("mic")},
          {QStringLiteral("useAccessibleName"), selected ? name + text(", in use") : text("Use ") + name},
          {QStringLiteral("glyphHint"), selected ? QString() : text("Uses this microphone")}};
}
}  // namespace

// The name is lowered first, so "AirPods Pro" matches "airpods"; a name such as "USB Headset"
// matches neither word and gets the microphone.
QString deviceIcon(const QString& deviceName) {
  const QString lowered = deviceName.toLower();
  if (lowered.contains(QLatin1String("airpods")) || lowered.contains(QLatin1String("headphones")))
    return QStringLiteral("headphones");
  return QStringLiteral("mic");
}

// The order decides when several hold: a default input that another application also uses reads
// "Also used by another app".
QString detail(const MicrophoneDevice& device) {
  if (!device.isConnected) return text("Disconnected");
  if (device.isInUseByAnotherApplication) return text("Also used by another app");
  if (device.isDefault) return text("Default input");
  return text("Connected");
}

QString systemDefaultName() { return text("System default"); }

QVariantList rows(const std::vector<MicrophoneDevice>& devices, const std::optional<QString>& selectedUID) {
  // This computer's own input, whatever the sound server calls its default.
  QVariantList result{tile(QString(), QStringLiteral("laptopcomputer"), systemDefaultName(),
                           text("Uses a physical mic when the default is virtual"), !selectedUID.has_value(), true)};
  for (const auto& device : devices) {
    // With no saved choice the default tile alone is selected, so a device must match a choice
    // that exists.
    result << tile(device.id, deviceIcon(device.name), device.name, detail(device),
                   selectedUID.has_value() && *selectedUID == device.id, device.isConnected);
  }
  return result;
}

QStringList labels(const std::vector<MicrophoneDevice>& devices) {
  QStringList names{systemDefaultName()};
  for (const auto& device : devices) names << device.name;
  return names;
}

}  // namespace pellumar::app::MicrophoneTiles
