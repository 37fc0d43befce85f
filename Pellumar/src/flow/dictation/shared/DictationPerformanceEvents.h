#pragma once

#include <QString>

namespace pellumar::app {

// Single moments of a dictation's finish ("RecordingStopped", "DecodeStarted", …), written to the
// "DictationPerformance" log beside the trace's stages, each with an id of its own, so that a
// profile of the log shows where the time went.
namespace DictationPerformanceEvents {

void record(const char* event, const QString& detail = QString());

}  // namespace DictationPerformanceEvents

}  // namespace pellumar::app
