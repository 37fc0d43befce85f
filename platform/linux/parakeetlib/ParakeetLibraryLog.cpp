/*
 * Sends the Parakeet library's log text to a string the current thread has set for the life of a
 * LoadLogCapture, and to one process-wide callback. Both entry points install the library hook
 * first, and it is installed once.
 */
#include "pellumar/platform/parakeet/ParakeetLibraryLog.h"

#include <parakeet.h>

#include <mutex>

namespace pellumar::parakeetcapi {

namespace librarylog {

thread_local std::string* loadLog = nullptr;

std::mutex forwardLock;
ForwardedLog forwarded = nullptr;
void* forwardedData = nullptr;

int levelOf(ggml_log_level level) {
  switch (level) {
    case GGML_LOG_LEVEL_ERROR: return 0;
    case GGML_LOG_LEVEL_WARN: return 1;
    case GGML_LOG_LEVEL_DEBUG: return 3;
    default: return 2;
  }
}

void libraryLog(ggml_log_level level, const char* text, void*) {
  if (!text) return;
  if (loadLog && (level == GGML_LOG_LEVEL_ERROR || level == GGML_LOG_LEVEL_CONT)) *loadLog += text;
  // Held during the call, so once setForwardedLog returns the old callback is no longer running; a
  // callback that calls setForwardedLog would deadlock.
  const std::lock_guard guard(forwardLock);
  if (forwarded) forwarded(levelOf(level), text, forwardedData);
}

void route() {
  static std::once_flag routed;
  std::call_once(routed, [] { parakeet_log_set(libraryLog, nullptr); });
}

}  // namespace librarylog

LoadLogCapture::LoadLogCapture(std::string& log) : previous(librarylog::loadLog) {
  librarylog::route();
  librarylog::loadLog = &log;
}

// Captures nest, but must end on the thread that made them.
LoadLogCapture::~LoadLogCapture() { librarylog::loadLog = previous; }

void setForwardedLog(ForwardedLog log, void* userData) {
  librarylog::route();
  const std::lock_guard guard(librarylog::forwardLock);
  librarylog::forwarded = log;
  librarylog::forwardedData = userData;
}

}  // namespace pellumar::parakeetcapi
