#include "pellumar/core/catalog/ModelSize.h"

#include <QLocale>

namespace pellumar::ModelSize {

namespace {

// `value` with at most `digits` fraction digits, as the current locale writes it: "2.00 GB" reads
// as noise next to "1.62 GB", so trailing zeros and a bare separator go.
QString trimmed(double value, int digits) {
  const QLocale locale;
  QString number = locale.toString(value, 'f', digits);
  const QString separator = locale.decimalPoint();
  if (number.contains(separator)) {
    while (number.endsWith(u'0')) number.chop(1);
    if (number.endsWith(separator)) number.chop(separator.size());
  }
  return number;
}

// Below this a size in gigabytes rounds to "0 GB" or "0.01 GB", which says nothing true of a file
// of a few kilobytes or megabytes (a test pin, a small tagger's files).
constexpr qint64 smallestInGigabytes = 10'000'000;

}  // namespace

QString gigabytes(qint64 bytes) {
  if (bytes >= smallestInGigabytes || bytes <= 0) return trimmed(static_cast<double>(bytes) / 1e9, 2) + QStringLiteral(" GB");
  // From 999,500 bytes up the kilobytes would round to 1,000.
  if (bytes >= 999'500) return trimmed(static_cast<double>(bytes) / 1e6, 1) + QStringLiteral(" MB");
  if (bytes >= 1'000) return trimmed(static_cast<double>(bytes) / 1e3, 0) + QStringLiteral(" KB");
  return QLocale().toString(bytes) + (bytes == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
}

}  // namespace pellumar::ModelSize
