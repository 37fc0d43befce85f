/*
 * Overlays the digests and sizes of test files on copies of the catalogue entries, so a lookup
 * returns the pinned values while the built-in entries stay untouched.
 */
#include "pellumar/core/catalog/LaunchModelCatalogue.h"

namespace pellumar::LaunchModelCatalogue {

std::optional<VerifiedModel> Catalogue::modelWithFilename(const QString& filename) const {
  for (const auto& model : models) {
    if (model.filename == filename) return model;
  }
  return std::nullopt;
}

std::optional<VerifiedEngine> Catalogue::engineWithPins(const QString& engineID) const {
  auto entry = VerifiedEngineCatalog::engine(engineID);
  if (!entry) return entry;
  for (const auto& pin : testEngineFiles) {
    // The loop does not stop at a match, so when several pins carry the same engine ID the last
    // one wins.
    if (pin.engineID != entry->descriptor.id) continue;
    entry->sha256 = pin.sha256;
    entry->fileSizeBytes = pin.sizeBytes;
  }
  return entry;
}

QString testFormattingRepository(const QString& choice) { return QStringLiteral("pellumar-tests/") + choice; }

PinnedModelSets::Catalogue Catalogue::modelSets() const {
  PinnedModelSets::Catalogue sets = PinnedModelSets::Catalogue::builtIn();
  for (const auto& pin : testFormattingFiles) {
    const auto choice = VornPolishModelChoices::fromString(pin.choice);
    // A pin with an unknown choice is skipped on its own; the remaining pins still apply.
    if (!choice) continue;
    const auto set = sets.formatting.find(*choice);
    // The reader admits only single-file models; a pin that no longer fits one pins nothing.
    if (set == sets.formatting.end() || set->second.files.size() != 1) continue;
    // Repository, revision, digest and size are replaced together, since they describe one and the
    // same file.
    set->second.repository = testFormattingRepository(pin.choice);
    set->second.revision = testFormattingRevision;
    set->second.files.front().sha256 = pin.sha256;
    set->second.files.front().sizeBytes = pin.sizeBytes;
  }
  return sets;
}

}  // namespace pellumar::LaunchModelCatalogue
