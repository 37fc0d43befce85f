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

}  // namespace pellumar::platform
