#pragma once

#include <QList>
#include <QStringList>

#include "pellumar/core/text/snippets/VoiceSnippet.h"

namespace pellumar {

// The faults of a snippet before it is saved, on its own and against the user's other snippets.
// Errors make it unusable or ambiguous and block the save; warnings point at triggers that work but
// may surprise. Phrases are compared the way matching reads them: as lists of lower-cased words,
// Devanagari phrases also in their Hinglish spelling.
struct SnippetValidation {
  // Checks `snippet` against `others`, which may hold the snippet itself or an earlier version of it
  // (both skipped by id).
  SnippetValidation(const VoiceSnippet& snippet, const QList<VoiceSnippet>& others);

  QStringList errors;
  QStringList warnings;

  bool canSave() const { return errors.isEmpty(); }
};

}  // namespace pellumar
