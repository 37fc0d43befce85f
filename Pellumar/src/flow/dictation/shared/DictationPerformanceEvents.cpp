/*
 * Writes one info line per event to the performance log, under a fresh UUID each time, so two
 * events of one dictation share no id.
 */
#include "flow/dictation/shared/DictationPerformanceEvents.h"

#include <QUuid>

#include "pellumar/core/dictation/DictationPerformanceTrace.h"

namespace pellumar::app::DictationPerformanceEvents {

void record(const char* event, const QString& detail) {
  const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
  if (detail.isEmpty()) {
    qCInfo(dictationPerformanceLog, "%s id=%s", event, qUtf8Printable(id));
  } else {
    qCInfo(dictationPerformanceLog, "%s id=%s %s", event, qUtf8Printable(id), qUtf8Printable(detail));
  }
}

}  // namespace pellumar::app::DictationPerformanceEvents
