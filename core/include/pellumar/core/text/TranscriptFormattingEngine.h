#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <stop_token>

#include "pellumar/core/text/TranscriptFormattingMode.h"
#include "pellumar/core/text/TranscriptFormattingResult.h"
#include "pellumar/core/text/models/LocalLanguageModel.h"
#include "pellumar/core/text/smart/SmartFormattingEngine.h"
#include "pellumar/core/text/snippets/VoiceSnippet.h"

namespace pellumar {

class AsyncDeadline;

// One text in, one formatted text out, for callers outside the dictation loop: the steps of quick
// refinement, and in the smart mode formatting by the text model through smart formatting (4 s,
// with its own prompt around the transcript). A refinement that changes the text's protected facts
// (numbers, negations) is undone. An immutable value; safe to use from any thread.
class TranscriptFormattingEngine {
 public:
  static constexpr double smartTimeoutSeconds = 4.0;

  // `localModel` and `deadline` (the racer that bounds the model) are required, never null.
  TranscriptFormattingEngine(std::shared_ptr<const LocalLanguageModel> localModel, std::shared_ptr<AsyncDeadline> deadline);

  const SmartFormattingEngine& smartFormatter() const { return smartFormatter_; }

  // Blocks only while the text model answers; never fails. With snippets given their expansion is
  // previewed last (no application, the current date).
  TranscriptFormattingResult format(const QString& text, TranscriptFormattingMode mode, const QString& languageCode,
                                    bool voiceCommandsEnabled, const std::optional<QString>& context,
                                    const QList<VoiceSnippet>& snippets, std::stop_token stop = {}) const;

 private:
  SmartFormattingEngine smartFormatter_;
};

}  // namespace pellumar
