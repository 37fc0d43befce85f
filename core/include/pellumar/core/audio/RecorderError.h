#pragma once

#include <QString>

namespace pellumar {

// Why the audio recorder could not record, or could not record everything.
enum class RecorderError { unableToCreateRecorder, unableToStart, invalidInputFormat, writeFailed };

namespace RecorderErrors {

QString toString(RecorderError error);
// The user-facing text, looked up for the current locale.
QString description(RecorderError error);

}  // namespace RecorderErrors

}  // namespace pellumar
