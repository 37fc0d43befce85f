/*
 * Chooses the unit by magnitude but formats the signed value, so a negative size keeps its sign.
 */
#include "base/ByteCountText.h"

#include <QLocale>
#include <cmath>

namespace pellumar::ByteCountText {

QString file(qint64 bytes) {
  const QLocale locale;
  if (bytes == 0) return QStringLiteral("Zero KB");
  const qint64 magnitude = bytes < 0 ? -bytes : bytes;
  if (magnitude < 1000) {
    return locale.toString(bytes) + (magnitude == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
  }
  struct Unit {
    const char* name;
    double size;
    int fractionDigits;
  };
  static const Unit units[] = {{"KB", 1e3, 0}, {"MB", 1e6, 1}, {"GB", 1e9, 2}, {"TB", 1e12, 2}, {"PB", 1e15, 2}};
  const Unit* unit = &units[0];
  for (const Unit& candidate : units) {
    // Units ascend, so the last that fits wins: 1150000000 passes KB, MB and GB and becomes 1.15
    // GB. Above the last unit the number just grows.
    if (static_cast<double>(magnitude) >= candidate.size) unit = &candidate;
  }
  QString number = locale.toString(static_cast<double>(bytes) / unit->size, 'f', unit->fractionDigits);
  const QString separator = locale.decimalPoint();
  // Only a number with a decimal part is trimmed; otherwise 100 KB would lose its zeros.
  if (unit->fractionDigits > 0 && number.contains(separator)) {
    while (number.endsWith(u'0')) number.chop(1);
    if (number.endsWith(separator)) number.chop(separator.size());
  }
  return number + u' ' + QString::fromLatin1(unit->name);
}

}  // namespace pellumar::ByteCountText
