#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "pellumar/core/audio/SpeechInputMode.h"
#include "pellumar/core/dictation/DictationPerformanceTrace.h"
#include "pellumar/core/insertion/DictationContext.h"
#include "pellumar/core/insertion/DictationDestination.h"
#include "pellumar/core/language/LanguageProfile.h"
#include "pellumar/core/settings/SettingsStore.h"
#include "pellumar/core/text/TranscriptFormattingMode.h"
#include "pellumar/core/text/formatting/polish/PolishCache.h"
#include "pellumar/core/text/snippets/VoiceSnippet.h"
#include "pellumar/storage/history/DictationCategory.h"

namespace pellumar::app {

// Everything the later stages of one dictation need, frozen when it starts: language, formatting,
// recogniser context, the target's kind of field and what is selected or typed there. A copy is
// taken when the dictation stops, so later changes never reach a running decode.
struct ActiveDictationBehavior {
  static inline const QString neutralTone = QStringLiteral("neutral");

  LanguageProfile languageProfile;
  TranscriptFormattingMode formattingMode = TranscriptFormattingMode::clean;
  bool voiceCommandsEnabled = false;
  // The recogniser's initial prompt.
  QString context;
  // The user's one-shot context text for this dictation, cleaned.
  QString formattingContext;
  QString modelID = QStringLiteral("unknown");
  std::optional<QString> snippetBundleID;
  // Where the text goes, for the tone: "email", "workMessages", "personalMessages" or "other".
  QString toneContext = QStringLiteral("other");
  QString tone = neutralTone;
  DictationDestination destination = DictationDestination::prose;
  bool allowsParagraphs = false;
  QString selectedText;
  bool forcesVoiceEdit = false;
  QString textBeforeCursor;
  DictationContext dictationContext;
  QStringList preferredVocabulary;
  // The user's snippets, expanded once on the final text.
  QList<VoiceSnippet> snippets;
  bool hasExplicitTone = true;
  bool heardSpeech = true;
  SpeechInputMode speechInputMode = SpeechInputMode::standard;
  // Shared by every copy of this dictation's behaviour.
  std::shared_ptr<DictationPerformanceTrace> performanceTrace;
  // A long dictation's pieces polished while it was recorded; none for any other dictation.
  std::shared_ptr<PolishCache> polishCache;

  // The neutral value between dictations, read afresh from the running identity's settings.
  static ActiveDictationBehavior global(const SettingsStore& defaults);
  // The tone context of an application category.
  static QString toneContextFor(storage::DictationCategory category);
  // Documents, e-mail and notes may be given paragraphs.
  static bool allowsParagraphsFor(storage::DictationCategory category);
};

}  // namespace pellumar::app
