#pragma once

#include <QString>

namespace pellumar::EngineDisplayName {

// The name a user reads for a speech engine, wherever a card or a message names one: the built-in
// catalogue's display name where it lists the engine or its Whisper model; else one made from the
// identifier's words ("whisper-small" reads "Whisper Small", "parakeet-tdt-v9" "Parakeet TDT V9"),
// so that an engine a test catalogue or an older build brought is never shown by its raw id.
QString forEngine(const QString& engineID);

}  // namespace pellumar::EngineDisplayName
