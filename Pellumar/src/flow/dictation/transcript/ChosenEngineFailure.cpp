/*
 * Decides whether the failure of the user's selected engine is worth telling, and words it. The
 * function `of` filters the failures, engineName finds a readable name, and the last two functions
 * turn name and failure into a short notice or a full message.
 */
#include "flow/dictation/transcript/ChosenEngineFailure.h"

#include <QCoreApplication>
#include <QUuid>

#include "pellumar/core/catalog/EngineDisplayName.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/engine/WhisperTranscriptionError.h"

namespace pellumar::app::ChosenEngineFailure {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("ChosenEngineFailure", text); }

// A language mismatch or a recording without speech stems from what was said, not from a broken
// engine, so `of` reports neither. Any other failure counts as the engine's own.
bool isAboutTheAudio(const EngineFailure& failure) {
  if (const auto* error = failure.engineError()) {
    return error->kind() == EngineError::Kind::transcriptionLanguageMismatch;
  }
  if (const auto* whisper = failure.whisperError()) return *whisper == WhisperTranscriptionError::noSpeech;
  return false;
}

}  // namespace

std::optional<FailedEngine> of(const std::vector<FailedEngine>& failures, const std::optional<QString>& selectedID) {
  auto failed = EngineRegistry::selectedEngineFailure(failures, selectedID);
  if (!failed || failed->failure.isCancellation() || isAboutTheAudio(failed->failure)) return std::nullopt;
  return failed;
}

QString engineName(const EngineRegistry& registry, const QString& engineID) {
  // Both ids are made canonical before comparing, so different spellings of one engine's id still
  // meet. An engine with an empty display name is passed over, which leads to the general name at
  // the end.
  const QString wanted = EngineIdentifiers::canonical(engineID);
  for (const auto& engine : registry.engines()) {
    const auto descriptor = engine->descriptor();
    if (EngineIdentifiers::canonical(descriptor.id) == wanted && !descriptor.displayName.isEmpty()) {
      return descriptor.displayName;
    }
  }
  return EngineDisplayName::forEngine(engineID);
}

HUDNotice fallbackNotice(const QString& chosenName, const EngineFailure& failure) {
  HUDNotice notice;
  notice.id = QUuid::createUuid();
  // The row may cut the reason short; the name and the remedy come first so that they always show.
  notice.title = tr("%1 could not be used \u2014 open Models").arg(chosenName);
  notice.detail = failure.localizedDescription();
  return notice;
}

QString failureMessage(const QString& chosenName, const EngineFailure& failure) {
  QString reason = failure.localizedDescription().trimmed();
  // The reason is followed by another sentence, so "out of memory" becomes "out of memory."; an
  // empty reason gets no lone full stop.
  if (!reason.isEmpty() && !reason.endsWith(u'.')) reason += u'.';
  // Both values go into one arg call, which fills the places in a single pass: a "%2" inside the
  // engine's name stays plain text.
  return tr("%1 could not be used: %2 Open Models to replace it or choose another engine.").arg(chosenName, reason);
}

}  // namespace pellumar::app::ChosenEngineFailure
