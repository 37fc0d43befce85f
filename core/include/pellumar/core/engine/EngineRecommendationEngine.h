#pragma once

#include <QStringList>
#include <optional>

#include "pellumar/core/engine/EngineRecommendation.h"
#include "pellumar/core/engine/EngineRegistry.h"
#include "pellumar/core/hardware/HardwareProfile.h"
#include "pellumar/core/language/LanguageProfile.h"

// Which speech engine to recommend for a language profile on this machine, from a fixed table of
// preference lists chosen by the profile and the hardware. Only engines that are registered,
// compatible with the profile and available for it are ever named. The first rule whose condition
// holds decides, even when none of its engines is usable: the rules never fall through.
//
// A machine whose architecture is not "Apple Silicon" always takes the small-machine rule (every
// profile but Hinglish): the system speech engine, Distil-Whisper, Whisper Large V3 Turbo.
namespace pellumar::EngineRecommendationEngine {

// Nothing when no registered engine is usable for the profile, or none of the deciding rule's.
std::optional<EngineRecommendation> recommendation(const LanguageProfile& profile, const HardwareProfile& hardware,
                                                   const EngineRegistry& registry);
// The registry's fallback order: the recommendation flattened, or "whisper-large-v3-turbo" alone.
QStringList fallbackOrder(const LanguageProfile& profile, const HardwareProfile& hardware,
                          const EngineRegistry& registry);

}  // namespace pellumar::EngineRecommendationEngine
