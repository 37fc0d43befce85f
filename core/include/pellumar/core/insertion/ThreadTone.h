#pragma once

#include <QStringList>
#include <optional>

#include "pellumar/core/text/tone/TranscriptTone.h"

namespace pellumar::ThreadTone {

// The tone of the conversation in a window's texts: `professional` when its message lines hold a
// formal letter phrase, `casual` when at least 60% of them read like chat, otherwise none. Fewer
// than three message lines (8 characters and two words at least) give no tone.
std::optional<TranscriptTone> infer(const QStringList& texts);

}  // namespace pellumar::ThreadTone
