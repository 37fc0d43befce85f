#pragma once

#include <QFuture>
#include <QString>
#include <optional>
#include <stop_token>

#include "flow/engine/EngineRegistryAssembly.h"
#include "pellumar/core/base/Expected.h"

namespace pellumar::app::DownloadedEnginePreparation {

// The first-time preparation of an engine whose download just ended, as the Models page runs it:
// only an engine of the speech package's recogniser whose stored stamp is not this computer's and
// model's (it loads and warms its model once, and stores the stamp) needs one. Nothing when none is
// needed; else the preparation under way, on an engine made for it alone and released when it
// ends, or at once when `stop` is requested; its error is the engine's own words.
std::optional<QFuture<Status<QString>>> start(const QString& engineID, const QString& modelsDirectory,
                                               const EngineRegistryAssembly::ParakeetRecognizerEngineMaker& make,
                                               std::stop_token stop);

}  // namespace pellumar::app::DownloadedEnginePreparation
