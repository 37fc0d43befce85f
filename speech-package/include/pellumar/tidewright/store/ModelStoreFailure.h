#pragma once

#include <QString>
#include <variant>

#include "pellumar/core/base/FileSystemError.h"
#include "pellumar/platform/network/VerifiedModelDownloadError.h"
#include "pellumar/tidewright/types/TidewrightAudioError.h"

namespace pellumar::TidewrightAudio {

// Everything a store operation can end with instead of its answer: the package's own error, the
// cancellation of the calling task, a transport failure after the last attempt, or the file
// system's own error.
using ModelStoreFailure = std::variant<TidewrightAudioError, DownloadCancelled, DownloadNetworkFailure, FileSystemError>;

QString description(const ModelStoreFailure& failure);

}  // namespace pellumar::TidewrightAudio
