/*
 * Posts a desktop notice for a finished transcript and handles what can follow. transcriptReady
 * hands the notice over with a callback that, on failed delivery, passes the same title and body
 * to showInstead_. Clicks arrive separately, through the signal connected in the constructor.
 */
#include "flow/filetranscription/FileTranscriptionNotifier.h"

#include <QPointer>
#include <cmath>

namespace pellumar::app {
namespace {

// From an hour on the length shows hours, judged before rounding.
constexpr double hourThresholdSeconds = 3600;

}  // namespace

FileTranscriptionNotifier::FileTranscriptionNotifier(
    platform::DesktopNotifications& notifications, std::function<void()> openTranscripts,
    std::function<void(const QString& title, const QString& body)> showInstead, QObject* parent)
    : QObject(parent), notifications_(notifications) {
  openTranscripts_ = std::move(openTranscripts);
  showInstead_ = std::move(showInstead);
  connect(&notifications_, &platform::DesktopNotifications::noticeClicked, this,
          [this](const QString&, const QString& clickedCategory) {
            // Only the category is compared and the notice's id is ignored, so a click on any
            // transcript's notice runs the same hook.
            if (clickedCategory == category) openTranscripts_();
          });
}

QString FileTranscriptionNotifier::durationText(double seconds) {
  // Has to come before the cast below, since converting NaN or infinity to an integer is
  // undefined. Infinity therefore also reads "00:00".
  if (!std::isfinite(seconds)) seconds = 0;
  double rounded = std::round(seconds);  // halves away from zero
  if (rounded < 0) rounded = 0;
  const auto total = static_cast<long long>(rounded);
  const auto twoDigits = [](long long value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
  // Tests the unrounded value: 3599.6 rounds to 3600 but stays in the short form as "60:00", while
  // 3600 gives "01:00:00".
  if (seconds >= hourThresholdSeconds) {
    return twoDigits(total / 3600) + QLatin1Char(':') + twoDigits(total / 60 % 60) + QLatin1Char(':') +
           twoDigits(total % 60);
  }
  return twoDigits(total / 60) + QLatin1Char(':') + twoDigits(total % 60);
}

QString FileTranscriptionNotifier::body(const FileTranscript& transcript) {
  return transcript.sourceFileName + QStringLiteral(" \u2014 ") + durationText(transcript.mediaDurationSeconds);
}

void FileTranscriptionNotifier::transcriptReady(const FileTranscript& transcript) {
  const platform::DesktopNotice notice{transcript.id.toString(QUuid::WithoutBraces).toUpper(), category,
                                      tr("Transcript ready"), body(transcript)};
  // The answer may arrive after this object is destroyed; the guarded pointer is null by then and
  // the fallback is skipped.
  QPointer<FileTranscriptionNotifier> self(this);
  notifications_.post(notice, [self, notice](const std::optional<platform::NoticeNotDelivered>& failure) {
    // Without the desktop's list the transcript would otherwise end without a sign.
    if (self && failure) self->showInstead_(notice.title, notice.body);
  });
}

}  // namespace pellumar::app

// The meta-object code is compiled with the class (Pellumar/CMakeLists.txt says why).
#include "moc_FileTranscriptionNotifier.cpp"
