#include "pellumar/parakeetruntime/folder/ParakeetTdtCtc110M.h"

namespace pellumar::parakeetruntime {

Expected<ParakeetResult, ParakeetFailure> ParakeetTdtCtc110M::transcribe(std::span<const float>, bool, std::stop_token) {
  return unexpected(ParakeetFailure(ParakeetError::badConfig(QStringLiteral("Transcription is not available yet"))));
}

Expected<ParakeetResult, ParakeetFailure> ParakeetTdtCtc110M::transcribeFile(const QString&, bool, std::stop_token) {
  return unexpected(ParakeetFailure(ParakeetError::badConfig(QStringLiteral("Transcription is not available yet"))));
}

}  // namespace pellumar::parakeetruntime
