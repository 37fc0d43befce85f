#pragma once

#include <QString>
#include <map>
#include <memory>

#include "pellumar/core/base/Expected.h"
#include "pellumar/tidewright/runtimes/RuntimeBuildFailure.h"
#include "pellumar/tidewright/runtimes/RuntimeSelection.h"
#include "pellumar/tidewright/types/AsrRuntime.h"
#include "pellumar/tidewright/types/DecodingMode.h"

namespace pellumar::TidewrightAudio {

// Builds the runtime adapter a selection names over a model folder. Blocks while the models load
// (seconds): call it off any thread that must stay responsive.
namespace RuntimeFactory {

// The v3-family adapters take mode and capabilities from the folder's decoder (a TDT folder for
// the v3 architecture, a plain RNN-T one for the unified model; otherwise "The model folder's
// decoder does not match the selected model"); the 110M adapter takes them from the selection.
// The runtimes' own failures pass on unchanged. `pinnedFiles` are the files the installed record
// pins (path → digest), which a v3-family folder's configuration is held to; empty for a local
// folder no record pins.
Expected<std::shared_ptr<AsrRuntime>, RuntimeBuildFailure> make(const RuntimeSelection& selection,
                                                                const QString& directory, ComputeUnits computeUnits,
                                                                const QString& cache,
                                                                const std::map<QString, QString>& pinnedFiles);

}  // namespace RuntimeFactory

}  // namespace pellumar::TidewrightAudio
