#pragma once

#include <QString>
#include <optional>

namespace pellumar {

// In how many places the formatting pass changed a transcript, counted on tokens (words, runs of
// white space, single other characters): a replacement, an insertion or a deletion is one span, and
// two changes with an unchanged token between them are two. Pure; safe from any thread.
namespace FormattingChangeCounter {

inline constexpr qsizetype maximumLength = 65536;
inline constexpr qsizetype maximumTokens = 1024;

// 0 for equal texts; nothing when either text is too long to compare.
std::optional<int> changedSpanCount(const QString& before, const QString& after);

}  // namespace FormattingChangeCounter

}  // namespace pellumar
