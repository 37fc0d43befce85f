#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <optional>

#include "pellumar/storage/vault/AudioArchiveRecord.h"

namespace pellumar::app {

// The words and numbers the audio history shows, each worked out from its values alone.
namespace AudioHistoryTexts {

// `key` in the user's language, as the audio history translates its words.
QString text(const char* key);
// A byte count with 1,024 bytes to the kilobyte, as every size of the archive is shown.
QString byteCount(qint64 bytes);
// "m:ss" of the duration rounded to the whole second (halves away from zero); "–:––" for a
// duration that is not finite or too long to count.
QString duration(double seconds);
// The name proposed for a saved copy: the application's name (or "Recording"), a blank, the UTC
// calendar date and ".wav". The name can't leave the chosen folder or carry control characters.
QString savedCopyName(const storage::AudioArchiveRecord& record);
// "Pellumar-Audio-yyyy-MM-dd.zip" on the day `now` is in `zone`.
QString exportFileName(const QDateTime& now, const QTimeZone& zone = QTimeZone::systemTimeZone());
// "1 recording deleted." or "%lld recordings deleted.".
QString deletedMessage(qint64 count);
// "Exported 1 recording." or "Exported %lld recordings.".
QString exportedMessage(qint64 count);
// The age limit's title: the five named ages, or the number followed by " days".
QString dayLabel(int days);
// The custom-size field's text for a byte count: its gibibytes, whole or with one decimal.
QString customSizeFieldText(qint64 bytes);
// The byte count a custom-size entry asks for, in gibibytes with an optional "GB" or "G": none
// for an entry that is no number, not above zero, not finite or too large to count in bytes.
std::optional<qint64> customSizeBytes(const QString& entry);

inline const QString playFailedMessage = QStringLiteral("That recording could not be played.");
inline const QString textGoneMessage = QStringLiteral("This recording's text is no longer in History.");
inline const QString copiedMessage = QStringLiteral("Copied the text.");
// The desktop's clipboard took nothing (no clipboard here, or it refused the text).
inline const QString copyFailedMessage = QStringLiteral("The text could not be put on the clipboard.");

}  // namespace AudioHistoryTexts

}  // namespace pellumar::app
