#pragma once

#include <QString>
#include <optional>

#include "pellumar/core/identity/BundleIdentifierPolicy.h"
#include "pellumar/core/settings/FileLocations.h"

namespace pellumar::app {

// Where file transcriptions, the application's and the command-line program's, keep the window
// audio of the recording they transcribe: the owner-only folder "Scratch" of the application's
// data folder, never the shared temporary folder. What a killed run leaves there is swept at the
// next launch of either.
namespace FileTranscriptionScratchFolder {

// The folder of this identity, made owner-only with its missing parents; nothing when that is not
// possible.
std::optional<QString> make(const FileLocations& locations, const BundleIdentifierPolicy& policy);

// Removes the scratch folders no run holds, in that folder and in the temporary folder (where
// earlier versions kept them); answers how many. Makes nothing.
int sweepLeftovers(const FileLocations& locations, const BundleIdentifierPolicy& policy);

}  // namespace FileTranscriptionScratchFolder

}  // namespace pellumar::app
