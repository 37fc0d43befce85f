#pragma once

#include <QString>
#include <optional>

#include "pellumar/core/catalog/VerifiedEngineCatalog.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/core/engine/EngineFailure.h"

namespace pellumar {

// Why the model file at `path` may not reach a native library, or nothing when it is the file the
// engine's catalogue entry pins: the entry must carry a digest and a size, and the file must match
// both. The verdict is remembered per file identity in `verifications`, so a reload after a release
// costs one attribute read. Every refusal reads as the integrity error the Models page explains.
std::optional<EngineFailure> pinnedEngineFileRefusal(const std::optional<VerifiedEngine>& entry,
                                                     const QString& engineID, const QString& filename,
                                                     const QString& path,
                                                     VerifiedModelCatalog::VerificationCache& verifications);

}  // namespace pellumar
