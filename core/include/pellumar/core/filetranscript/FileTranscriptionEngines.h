#pragma once

#include <optional>
#include <vector>

#include "pellumar/core/engine/EngineAvailability.h"
#include "pellumar/core/engine/EngineDescriptor.h"
#include "pellumar/core/engine/EngineRegistry.h"
#include "pellumar/core/language/LanguageProfile.h"
#include "pellumar/core/language/PreferredLanguages.h"

namespace pellumar {

// Recordings are transcribed on this computer only: an engine that needs the internet is left out
// of every list and choice made here.
namespace FileTranscriptionEngines {

bool isLocal(const EngineDescriptor& descriptor);
std::vector<EngineRegistry::Engine> localEngines(const std::vector<EngineRegistry::Engine>& engines);
std::vector<EngineDescriptor> localDescriptors(const std::vector<EngineDescriptor>& descriptors);

// The registry's availability for the profile without the engines that need the internet; engines
// that cannot serve the profile stay, with their reason, so that a screen can say why.
std::vector<EngineAvailability> availability(const EngineRegistry& registry, const LanguageProfile& profile,
                                             const PreferredLanguages& languages);
// The selected engine when it is local and usable; else the registry's own choice when local; else
// the first local engine that is compatible and available; null when there is none.
EngineRegistry::Engine resolve(const EngineRegistry& registry, const LanguageProfile& profile,
                               const std::optional<QString>& selectedID);

}  // namespace FileTranscriptionEngines

}  // namespace pellumar
