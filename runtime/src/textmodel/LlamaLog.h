#pragma once

#include <QString>

namespace pellumar::LlamaLog {

// Sends llama.cpp's and ggml's messages to the text model's log channel instead of the standard
// error stream: their progress lines as debug messages, their warnings and errors as warnings.
// The logger is process-wide; routing it once is enough.
void route();
// A warning of the text model's own.
void warn(const QString& message);

}  // namespace pellumar::LlamaLog
