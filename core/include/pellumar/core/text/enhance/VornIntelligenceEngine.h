#pragma once

#include <QSet>
#include <QString>
#include <cstdint>
#include <optional>

#include "pellumar/core/text/enhance/VornIntelligenceResult.h"
#include "pellumar/core/text/refine/VornIntelligenceMode.h"

namespace pellumar {

// The deterministic enhancement used wherever no language model polishes a transcript: a fragment
// joined onto the text before the caret, capitals at sentence starts, the number words zero to ten
// as digits outside English, tidy spacing around marks. A meaning guard keeps the input when the
// result brings in more than two new words or changes the numbers. Stateless.
namespace VornIntelligenceEngine {

inline const QString rejectionDescription = QStringLiteral("VornIntelligence rejected the change to preserve meaning.");

// `context` is the text before the caret; only mode contextAware reads it.
VornIntelligenceResult enhance(const QString& text, VornIntelligenceMode mode, const QString& languageCode,
                               const std::optional<QString>& context);

// The steps, each changing `text` in place and answering how much it did.
std::int64_t joinBrokenSentences(QString& text, const QString& context, const QString& languageCode);
std::int64_t formatSentences(QString& text, const QString& languageCode);
// Line breaks are kept: a paragraph break of the dictation survives the number step.
std::int64_t formatNumbers(QString& text);
std::int64_t collapseWhitespace(QString& text);

bool meaningGuard(const QString& original, const QString& candidate, const std::optional<QString>& context,
                  const QString& languageCode);
QSet<QString> tokenSet(const QString& text, const QString& languageCode);
QSet<std::int64_t> numbers(const QString& text);
bool isNumberOrPunctuation(const QString& token);

}  // namespace VornIntelligenceEngine

}  // namespace pellumar
