#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "pellumar/core/text/refine/InstantRefineMode.h"
#include "pellumar/core/text/refine/VornIntelligenceMode.h"

namespace pellumar {

// How much the system rewrites a dictation: not at all, a rule clean-up, or a polished rewrite.
// Stored by name.
enum class TranscriptFormattingMode { off, clean, smart };

namespace TranscriptFormattingModes {

// Every mode, in the order the settings show them.
QList<TranscriptFormattingMode> allCases();

QString toString(TranscriptFormattingMode mode);
std::optional<TranscriptFormattingMode> fromString(const QString& rawValue);

// The title and the one-line description the settings and the first-run flow show, for the current
// locale.
QString displayName(TranscriptFormattingMode mode);
QString detail(TranscriptFormattingMode mode);

// The levels of the two rule engines that belong to a mode.
InstantRefineMode instantRefineMode(TranscriptFormattingMode mode);
VornIntelligenceMode vornIntelligenceMode(TranscriptFormattingMode mode);
// The mode of a pair of levels: any enhancement makes it smart; otherwise instant refine off is off
// and any clean-up is clean.
TranscriptFormattingMode from(InstantRefineMode instantRefine, std::optional<VornIntelligenceMode> vornIntelligence);

}  // namespace TranscriptFormattingModes

}  // namespace pellumar
