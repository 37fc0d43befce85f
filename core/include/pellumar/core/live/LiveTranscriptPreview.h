#pragma once

#include <QString>

namespace pellumar::LiveTranscriptPreview {

inline constexpr int visibleWordLimit = 5;

// The last `limit` words of a preview text; the text unchanged when it has no more words.
QString visibleWords(const QString& text, int limit);
// A comparison key: trimmed of punctuation and symbols (unless nothing would be left), lower-cased.
QString identityKey(const QString& text);

}  // namespace pellumar::LiveTranscriptPreview
