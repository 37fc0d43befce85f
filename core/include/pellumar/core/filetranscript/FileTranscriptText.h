#pragma once

#include <QString>
#include <QStringList>

#include "pellumar/core/engine/TranscriptionResult.h"
#include "pellumar/core/language/LanguageProfile.h"

namespace pellumar {

// The texts of a file transcription: a window's raw text from an engine's result, and the one way
// the texts of several pieces are joined.
namespace FileTranscriptText {

// The engine's transcript for the profile (the final one when it translates or transliterates),
// cleaned; Devanagari romanised when the language was detected automatically.
QString rawText(const TranscriptionResult& result, const LanguageProfile& profile);
// Engine markers such as [BLANK_AUDIO] removed, white space collapsed, runaway repetition cut.
QString cleaned(const QString& text);
// Each text trimmed, empty ones left out, a blank line between the others.
QString joined(const QStringList& texts);

}  // namespace FileTranscriptText

}  // namespace pellumar
