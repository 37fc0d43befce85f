#pragma once

#include <QFuture>
#include <QString>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/engine/EngineFailure.h"
#include "pellumar/core/engine/SpeechEngine.h"
#include "pellumar/core/engine/TranscriptionResult.h"
#include "pellumar/core/language/LanguageProfile.h"

namespace pellumar::app::LivePreviewDecoding {

// Decodes raw 16 kHz samples of the recording so far: the Whisper engine through its own preview
// (with the initial prompt), any other engine that decodes samples through that ability (without a
// prompt), and every other engine through a private temporary WAV file that is removed when the
// decode ends. No engine, or no samples for a file: `noEngineAvailable`. `parentFolder` chooses
// where the temporary file's folder goes (the private run-time folder when empty).
QFuture<Expected<TranscriptionResult, EngineFailure>> transcribePreview(
    const std::shared_ptr<SpeechEngine>& engine, std::vector<float> samples, const LanguageProfile& profile,
    const std::optional<QString>& initialPrompt, std::stop_token cancellation, const QString& parentFolder = QString());

}  // namespace pellumar::app::LivePreviewDecoding
