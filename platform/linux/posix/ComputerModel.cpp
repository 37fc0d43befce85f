#include "pellumar/platform/hardware/ComputerModel.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace pellumar::platform {

namespace {
QString firmwareValue(const QDir& folder, const char* name) {
  QFile file(folder.filePath(QString::fromLatin1(name)));
  if (!file.open(QIODevice::ReadOnly)) return {};
  // The files are short; anything longer is not a name.
  return QString::fromUtf8(file.read(256)).simplified();
}
}  // namespace

QString computerModel(const QString& dmiFolder) {
  const QDir folder(dmiFolder);
  QStringList parts;
  for (const char* name : {"sys_vendor", "product_name", "product_version"}) {
    const QString value = firmwareValue(folder, name);
    // Firmware fills unset fields with placeholders.
    if (value.isEmpty() || value.contains(QStringLiteral("To be filled"), Qt::CaseInsensitive) ||
        value.compare(QStringLiteral("None"), Qt::CaseInsensitive) == 0 || parts.contains(value))
      continue;
    parts << value;
  }
  return parts.join(u' ');
}

QString productName(const QString& dmiFolder) { return firmwareValue(QDir(dmiFolder), "product_name"); }

QString processorModelName(const QString& cpuInfoFile) {
  QFile file(cpuInfoFile);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  // /proc files report no size: read line by line up to the first processor's name.
  while (!file.atEnd()) {
    const QString line = QString::fromUtf8(file.readLine(1024));
    const qsizetype colon = line.indexOf(u':');
    if (colon < 0 || line.left(colon).trimmed() != QStringLiteral("model name")) continue;
    return line.mid(colon + 1).simplified();
  }
  return {};
}

}  // namespace pellumar::platform
