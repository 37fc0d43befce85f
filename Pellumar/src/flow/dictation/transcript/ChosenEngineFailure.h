#pragma once

#include <QString>
#include <optional>

#include "pellumar/core/engine/EngineRegistry.h"
#include "pellumar/core/engine/FailedEngine.h"
#include "flow/state/HUDNotice.h"

namespace pellumar::app {

// What the overlay says when the engine the user chose could not be used for a dictation: a
// refused model file or a damaged folder would otherwise only reach the log while another engine
// quietly wrote the text, or while the error named whichever engine was tried last.
namespace ChosenEngineFailure {

// How long the notice stays once shown; the success before it takes a moment of this.
inline constexpr double noticeSeconds = 8.0;

// The selected engine's failure when it says something about the engine itself (its model could
// not be loaded or run), not an answer about the audio (no speech, the wrong language) that
// another engine may read differently.
std::optional<FailedEngine> of(const std::vector<FailedEngine>& failures, const std::optional<QString>& selectedID);

// The engine's name as the Models page shows it; its identifier when it is not registered.
QString engineName(const EngineRegistry& registry, const QString& engineID);

// Another engine wrote the text: the chosen one's name, the remedy, and why.
HUDNotice fallbackNotice(const QString& chosenName, const EngineFailure& failure);
// No engine could: the chosen one's name, why, and the remedy.
QString failureMessage(const QString& chosenName, const EngineFailure& failure);

}  // namespace ChosenEngineFailure

}  // namespace pellumar::app
