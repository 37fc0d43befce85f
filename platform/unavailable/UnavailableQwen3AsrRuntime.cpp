/*
 * Refuses every load, whatever the path, with the one reason set at construction, so a caller gets
 * an error to show and never a model.
 */
#include "pellumar/platform/qwen3asr/UnavailableQwen3AsrRuntime.h"

namespace pellumar::platform {

UnavailableQwen3AsrRuntime::UnavailableQwen3AsrRuntime()
    : reason_(QStringLiteral("Qwen3-ASR is not available on this system: nothing here runs its audio encoder "
                             "(the built-in llama.cpp has none, and no installed package provides one).")) {}

Expected<std::shared_ptr<Qwen3AsrModel>, Qwen3AsrRuntimeError> UnavailableQwen3AsrRuntime::load(const QString&) {
  return unexpected(Qwen3AsrRuntimeError{reason_});
}

}  // namespace pellumar::platform
