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
// earlier versions kept them); answers how many. Makes nothing. The application's launch.
int sweepLeftovers(const FileLocations& locations, const BundleIdentifierPolicy& policy);

// The same in that folder alone: what a killed run of this version left. The command-line
// program's start, which leaves the temporary folder (thousands of entries on a busy machine, read
// in full to find a few names) to the application's launch.
int sweepOwnLeftovers(const FileLocations& locations, const BundleIdentifierPolicy& policy);

}  // namespace FileTranscriptionScratchFolder

}  // namespace pellumar::app
