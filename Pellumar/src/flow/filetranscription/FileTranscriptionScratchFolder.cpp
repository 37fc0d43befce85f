/*
 * Works out the scratch folder's path from the identity's application support root and leaves the
 * sweeping to FileTranscriptionScratch. Creation and both sweeps take the path from location, so
 * they agree on one folder.
 */
#include "flow/filetranscription/FileTranscriptionScratchFolder.h"

#include <QDir>

#include "pellumar/core/identity/RuntimeIdentity.h"
#include "pellumar/platform/files/AppPaths.h"
#include "pellumar/runtime/filetranscription/FileTranscriptionScratch.h"

namespace pellumar::app::FileTranscriptionScratchFolder {
namespace {

std::optional<QString> location(const FileLocations& locations, const BundleIdentifierPolicy& policy) {
  const auto root = RuntimeIdentity::applicationSupportRoot(locations, policy);
  if (!root) return std::nullopt;
  return QDir(*root).filePath(QStringLiteral("Scratch"));
}

}  // namespace

std::optional<QString> make(const FileLocations& locations, const BundleIdentifierPolicy& policy) {
  const auto folder = location(locations, policy);
  // The order matters: an empty path is caught before it is dereferenced.
  if (!folder || !platform::AppPaths::ensurePrivateDirectory(*folder)) return std::nullopt;
  return folder;
}

int sweepOwnLeftovers(const FileLocations& locations, const BundleIdentifierPolicy& policy) {
  const auto folder = location(locations, policy);
  // Without a root there is nothing to sweep, and the 0 keeps the sum in sweepLeftovers valid: 2
  // removed from the temporary folder still gives 2.
  return folder ? FileTranscriptionScratch::sweepLeftovers(*folder) : 0;
}

int sweepLeftovers(const FileLocations& locations, const BundleIdentifierPolicy& policy) {
  return FileTranscriptionScratch::sweepLeftovers(QDir::tempPath()) + sweepOwnLeftovers(locations, policy);
}

}  // namespace pellumar::app::FileTranscriptionScratchFolder
