/*
 * Gathers the sentences that say why an engine cannot run here into one map keyed by engine id.
 * The system recogniser and Qwen3-ASR report through their unavailable runtimes, the recogniser
 * presets through their own configuration, and the two ONNX engines are worked out from their
 * pinned set and the runner. The map is built afresh on every call.
 */
#include "flow/engine/EngineUnavailableReasons.h"

#include <QCoreApplication>

#include "pellumar/core/catalog/PinnedModelSet.h"
#include "pellumar/core/catalog/VerifiedEngineCatalog.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/platform/onnx/OnnxSession.h"
#include "pellumar/platform/qwen3asr/UnavailableQwen3AsrRuntime.h"
#include "pellumar/platform/speech/UnavailableSystemSpeechRecognizer.h"
#include "pellumar/runtime/engine/parakeetrecognizer/ParakeetRecognizerConfiguration.h"

namespace pellumar::app::EngineUnavailableReasons {

namespace engineReasons {

QString text(const char* source) { return QCoreApplication::translate("EngineUnavailableReasons", source); }

QString displayName(const QString& engineID) {
  const auto entry = VerifiedEngineCatalog::engine(engineID);
  // An id the catalogue does not know is shown as it stands, so the sentence built on it still
  // names something.
  return entry ? entry->descriptor.displayName : engineID;
}

}  // namespace engineReasons

QString unpublished(const QString& displayName) {
  return displayName + QStringLiteral(" cannot be used on this computer: no verified copy of its model files is "
                                      "published for Linux yet.");
}

QHash<QString, QString> forThisDesktop() {
  namespace Ids = EngineIdentifiers;
  QHash<QString, QString> reasons;
  // Both reasons are dereferenced unchecked, so these two runtimes must always give one.
  reasons.insert(Ids::systemSpeech, *platform::UnavailableSystemSpeechRecognizer().unavailableReason());
  reasons.insert(Ids::qwen3ASR, *platform::UnavailableQwen3AsrRuntime().unavailableReason());
  // The recogniser presets whose files nothing here runs say so themselves.
  for (const auto& preset : ParakeetRecognizerConfiguration::all()) {
    if (const auto reason = preset.unavailableReason()) reasons.insert(preset.engineID, *reason);
  }
  for (const QString& id : {Ids::cohereTranscribe, Ids::omnilingualASR}) {
    const auto set = PinnedModelSets::engineSet(id);
    // Pinning is tested before the runner: an engine with no pinned set gets the unpublished
    // sentence even if the runner is missing too. With both in place it gets no entry.
    if (!set || !set->isPinned()) {
      reasons.insert(id, unpublished(engineReasons::displayName(id)));
    } else if (const auto runner = platform::locateOnnxRunner(); !runner) {
      reasons.insert(id, runner.error().description());
    }
  }
  return reasons;
}

}  // namespace pellumar::app::EngineUnavailableReasons
