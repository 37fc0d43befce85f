#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

#include "pellumar/core/catalog/VerifiedModel.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/core/settings/FileLocations.h"

// The acoustic model file the word check scores terms with: the 110M Parakeet encoder and CTC
// head in GGUF. No published revision or digest is known for it yet, so its record is unpinned:
// it is listed, but nothing downloads, verifies or loads it until both are pinned.
namespace pellumar::WordCheckModel {

inline const QString filename = QStringLiteral("parakeet-ctc-110m-q8_0.gguf");
inline const QString sourceRepository = VerifiedModelCatalog::hubBaseURL + QStringLiteral("/pellumar/parakeet-word-check-gguf");
inline const QString upstreamRepository = VerifiedModelCatalog::hubBaseURL + QStringLiteral("/nvidia/parakeet-tdt_ctc-110m");
inline const QString sourceRevision = notYetPinned;
inline const QString sha256 = notYetPinned;
inline constexpr qint64 fileSizeBytes = 158'614'144;
inline const QString license = QStringLiteral("CC-BY-4.0");
inline const QString licenseURL = QStringLiteral("https://creativecommons.org/licenses/by/4.0/");
inline const QString attribution = QStringLiteral(
    "Parakeet word check: parakeet-tdt_ctc-110m by NVIDIA (CC-BY-4.0), its encoder and CTC head converted to "
    "GGUF by Pellumar. Runtime: parakeet.cpp (MIT) v0.5.0.");

// The catalogue record of the file, id "parakeet-word-check".
const VerifiedModel& verifiedModel();

// The size in decimal megabytes, as the Models page writes sizes.
QString formattedFileSize();

// The file in the verified models folder, only once it has passed the downloader's own check:
// a regular file of exactly the pinned size whose SHA-256 is the pinned digest. A file of the
// right size alone is not enough, and while the record is unpinned nothing is installed. The
// first answer for a file reads it whole (keep it off the main thread); `cache` remembers the
// verdict for as long as the file stays unchanged.
std::optional<QString> installedURL(const FileLocations& locations, VerifiedModelCatalog::VerificationCache& cache);
// The same for another record of the file (a test pins one of its own).
std::optional<QString> installedURL(const VerifiedModel& model, const FileLocations& locations,
                                    VerifiedModelCatalog::VerificationCache& cache);

}  // namespace pellumar::WordCheckModel
