/*
 * Lists the engines that the application's registry assembly finds, sorted into a fixed listing
 * order, and builds a registry from such a list. Membership comes from the assembly and only the
 * order is decided here. The registry's fallback order is computed separately, from the language
 * profile and the hardware, and does not follow the listing order.
 */
#include "flow/engine/InstalledSpeechEngines.h"

#include <algorithm>

#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/engine/EngineRecommendationEngine.h"
#include "pellumar/runtime/engine/whisper/WhisperSpeechEngine.h"

namespace pellumar::app::InstalledSpeechEngines {

namespace installedEngineOrder {

namespace Ids = EngineIdentifiers;

// Where an engine stands: its place in the listing order, the Whisper engine second, anything the
// order does not name after all the rest.
qsizetype rank(const EngineRegistry::Engine& engine, const std::shared_ptr<WhisperSpeechEngine>& whisper) {
  // The configured Whisper engine is recognised by pointer, whatever id its descriptor carries.
  // The 1 is the index of the Whisper id in the listing order, so the two must change together.
  if (whisper && engine == whisper) return 1;
  const qsizetype index = listingOrder().indexOf(EngineIdentifiers::canonical(engine->descriptor().id));
  // The list has 16 ids, at indexes 0 to 15, so an unnamed engine ranks 16, after all of them. The
  // id is made canonical first, because the list is searched for an exact match.
  return index < 0 ? listingOrder().size() : index;
}

}  // namespace installedEngineOrder

const QStringList& listingOrder() {
  namespace Ids = EngineIdentifiers;
  // Built once and kept for the life of the process, which is what makes returning a reference
  // sound.
  static const QStringList order{
      Ids::systemSpeech,
      Ids::whisper,
      // The Core ML presets.
      Ids::parakeetTDTv3CoreML,
      Ids::parakeetUnifiedCoreML,
      Ids::tavrinoQuenbyCoreML,
      Ids::tavrinoNimbraCoreML,
      // The Parakeet TDT presets.
      Ids::parakeetUltra,
      Ids::parakeetTDTv3,
      Ids::parakeetTDTv2,
      Ids::nemotronSpeech,
      Ids::tavrinoNimbraGGUF,
      // The transcribe.cpp presets, in their own order.
      Ids::parakeetUnified,
      Ids::voxtralRealtime,
      Ids::omnilingualASR,
      Ids::cohereTranscribe,
      Ids::qwen3ASR,
  };
  return order;
}

std::vector<EngineRegistry::Engine> engines(const std::shared_ptr<WhisperSpeechEngine>& whisper,
                                            const std::optional<QString>& modelsDirectory, bool includeSystemSpeech,
                                            const Makers& makers) {
  // The same membership as the application's registry; only the order is this catalogue's own.
  EngineRegistryAssembly::SystemSpeechEngineMaker noSystemEngine{"InstalledSpeechEngines.noSystemEngine"};
  // Returns an empty engine, the makers' way of saying there is nothing to list, so leaving out
  // system speech needs no separate path through the assembly.
  noSystemEngine = [] { return EngineRegistry::Engine(); };
  auto listed = EngineRegistryAssembly::installedEngines(whisper, modelsDirectory, makers.makeParakeet,
                                                         makers.makeTranscribe, makers.makeOnnx,
                                                         makers.makeParakeetRecognizer,
                                                         includeSystemSpeech ? makers.makeSystemSpeech : noSystemEngine,
                                                         makers.verifications);
  // Stability matters for engines of equal rank, such as several unnamed ones at 16: they keep the
  // order in which the assembly registered them. Ranking reads each engine's descriptor, so no
  // entry may be null.
  std::stable_sort(listed.begin(), listed.end(), [&](const auto& lhs, const auto& rhs) {
    return installedEngineOrder::rank(lhs, whisper) < installedEngineOrder::rank(rhs, whisper);
  });
  return listed;
}

EngineRegistry registry(std::vector<EngineRegistry::Engine> engines, const LanguageProfile& profile,
                        const HardwareProfile& hardware) {
  // The fallback order can only be worked out from a registry, so a first one is made with Whisper
  // alone as its order. It is given `engines` without a move, since the same list is moved into
  // the final registry below.
  const EngineRegistry provisional(engines, QStringList{EngineIdentifiers::whisper});
  auto order = EngineRecommendationEngine::fallbackOrder(profile, hardware, provisional);
  return EngineRegistry(std::move(engines), std::move(order));
}

}  // namespace pellumar::app::InstalledSpeechEngines
