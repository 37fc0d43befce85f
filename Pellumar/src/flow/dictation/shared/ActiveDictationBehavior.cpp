/*
 * Builds the starting value of a dictation's behaviour from the stored settings, and maps an
 * application category to its tone context and to whether paragraphs are allowed.
 */
#include "flow/dictation/shared/ActiveDictationBehavior.h"

#include "pellumar/core/language/LanguagePreferences.h"
#include "pellumar/core/text/TranscriptFormattingPreferences.h"
#include "pellumar/core/text/snippets/SnippetPreferences.h"

namespace pellumar::app {

ActiveDictationBehavior ActiveDictationBehavior::global(const SettingsStore& defaults) {
  // The fields not set below keep the struct's defaults, such as the "neutral" tone, the "other"
  // tone context and the unknown model.
  ActiveDictationBehavior behavior;
  behavior.languageProfile = LanguagePreferences::load(defaults);
  behavior.formattingMode = TranscriptFormattingPreferences::read(defaults);
  behavior.speechInputMode = SpeechInputModes::load(defaults);
  behavior.snippets = SnippetPreferences::load(defaults);
  return behavior;
}

QString ActiveDictationBehavior::toneContextFor(storage::DictationCategory category) {
  using storage::DictationCategory;
  switch (category) {
    case DictationCategory::email: return QStringLiteral("email");
    case DictationCategory::workMessages: return QStringLiteral("workMessages");
    case DictationCategory::personalMessages: return QStringLiteral("personalMessages");
    // Documents and notes end up here too: they may have paragraphs, yet their tone context is
    // "other".
    default: return QStringLiteral("other");
  }
}

bool ActiveDictationBehavior::allowsParagraphsFor(storage::DictationCategory category) {
  using storage::DictationCategory;
  return category == DictationCategory::documents || category == DictationCategory::email ||
         category == DictationCategory::notes;
}

}  // namespace pellumar::app
