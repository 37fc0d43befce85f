#include "pellumar/core/catalog/ModelSize.h"

#include <QLocale>

namespace pellumar::ModelSize {

QString gigabytes(qint64 bytes) {
  const double value = static_cast<double>(bytes) / 1e9;
  const QLocale locale;
  QString number = locale.toString(value, 'f', 2);
  // "2.00 GB" reads as noise next to "1.62 GB": drop trailing zeros and a bare separator.
  const QString separator = locale.decimalPoint();
  if (number.contains(separator)) {
    while (number.endsWith(u'0')) number.chop(1);
    if (number.endsWith(separator)) number.chop(separator.size());
  }
  return number + QStringLiteral(" GB");
}

}  // namespace pellumar::ModelSize
