#include "textmodel/LlamaLog.h"

#include <llama.h>

#include "pellumar/core/base/Log.h"

namespace pellumar::LlamaLog {

namespace llamalog {
// llama.cpp reports every tensor it loads: those lines are kept for a session that asks for them
// (QT_LOGGING_RULES), the warnings always.
Q_LOGGING_CATEGORY(textModelLog, PELLUMAR_LOG_SUBSYSTEM ".TextModel", QtWarningMsg)

void forward(ggml_log_level level, const char* text, void*) {
  const QString message = QString::fromUtf8(text).trimmed();
  if (message.isEmpty()) return;
  if (level == GGML_LOG_LEVEL_WARN || level == GGML_LOG_LEVEL_ERROR) {
    qCWarning(textModelLog).noquote() << message;
  } else {
    qCDebug(textModelLog).noquote() << message;
  }
}
}  // namespace llamalog

void route() { llama_log_set(llamalog::forward, nullptr); }

void warn(const QString& message) { qCWarning(llamalog::textModelLog).noquote() << message; }

}  // namespace pellumar::LlamaLog
