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
  // Whether the texts are checked for characters insertion would take out (controls, text-direction
  // marks), as for what the user typed or imported; a snippet kept from before such a check is
  // taken as it was stored, so that undoing its deletion never loses it.
  enum class Characters { checked, asStored };

  // Checks `snippet` against `others`, which may hold the snippet itself or an earlier version of it
  // (both skipped by id).
  SnippetValidation(const VoiceSnippet& snippet, const QList<VoiceSnippet>& others,
                    Characters characters = Characters::checked);

  QStringList errors;
  QStringList warnings;

  bool canSave() const { return errors.isEmpty(); }
};

}  // namespace pellumar
