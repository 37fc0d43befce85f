#include "screens/audiohistory/AudioHistoryTexts.h"

#include <QCoreApplication>
#include <QLocale>
#include <cmath>
#include <limits>

namespace pellumar::app::AudioHistoryTexts {

QString text(const char* key) { return QCoreApplication::translate("AudioHistory", key); }

namespace {

constexpr double bytesPerGibibyte = 1073741824.0;

}  // namespace

QString byteCount(qint64 bytes) {
  return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

QString duration(double seconds) {
  // Beyond this a minute count no longer fits an int.
  constexpr double longest = 60.0 * std::numeric_limits<int>::max();
  if (!std::isfinite(seconds) || std::fabs(seconds) >= longest) return QStringLiteral("–:––");
  const auto whole = static_cast<long long>(std::llround(seconds));
  const long long magnitude = whole < 0 ? -whole : whole;
  return QString::asprintf("%s%lld:%02lld", whole < 0 ? "-" : "", magnitude / 60, magnitude % 60);
}

QString savedCopyName(const storage::AudioArchiveRecord& record) {
  QString name = record.targetAppName ? *record.targetAppName : text("Recording");
  name.replace(QLatin1Char('/'), QLatin1Char('-'));
  // A name from another program may hold anything: control characters (a line break, say) never
  // reach the proposed file name.
  QString clean;
  clean.reserve(name.size());
  for (const QChar c : name) {
    if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) continue;
    clean.append(c);
  }
  const QString day = QLocale::c().toString(record.startedAt.toUTC().date(), QStringLiteral("yyyy-MM-dd"));
  return clean + QLatin1Char(' ') + day + QStringLiteral(".wav");
}

QString exportFileName(const QDateTime& now, const QTimeZone& zone) {
  return QStringLiteral("Pellumar-Audio-") + QLocale::c().toString(now.toTimeZone(zone).date(), QStringLiteral("yyyy-MM-dd")) +
         QStringLiteral(".zip");
}

QString deletedMessage(qint64 count) {
  if (count == 1) return text("1 recording deleted.");
  return text("%1 recordings deleted.").arg(count);
}

QString exportedMessage(qint64 count) {
  if (count == 1) return text("Exported 1 recording.");
  return text("Exported %1 recordings.").arg(count);
}

QString dayLabel(int days) {
  switch (days) {
    case 7: return text("1 week");
    case 14: return text("2 weeks");
    case 30: return text("30 days");
    case 90: return text("90 days");
    case 365: return text("1 year");
    default: return QString::number(days) + QStringLiteral(" days");
  }
}

QString customSizeFieldText(qint64 bytes) {
  const double gibibytes = static_cast<double>(bytes) / bytesPerGibibyte;
  if (gibibytes == std::floor(gibibytes)) return QString::number(static_cast<qint64>(gibibytes));
  return QString::asprintf("%.1f", gibibytes);
}

std::optional<qint64> customSizeBytes(const QString& entry) {
  QString number = entry.toLower();
  number.remove(QStringLiteral("gb"));
  number.remove(QLatin1Char('g'));
  number = number.trimmed();
  // A point is the only decimal separator and nothing groups digits ("1,5" is no number).
  QLocale posix = QLocale::c();
  posix.setNumberOptions(QLocale::RejectGroupSeparator);
  bool ok = false;
  const double gibibytes = posix.toDouble(number, &ok);
  if (!ok || !std::isfinite(gibibytes) || !(gibibytes > 0)) return std::nullopt;
  // A power of two scales exactly; what cannot be counted in a signed 64-bit integer is refused
  // rather than wrapped.
  const double bytes = std::round(gibibytes * bytesPerGibibyte);
  if (!(bytes < 9223372036854775808.0)) return std::nullopt;
  return static_cast<qint64>(bytes);
}

}  // namespace pellumar::app::AudioHistoryTexts
