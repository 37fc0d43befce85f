#pragma once

#include <QString>

namespace pellumar {

// How long a text model may take to format a transcript.
namespace FormattingTimeBudget {

// 1.5 s plus 0.025 s a word (runs of non-white-space characters), at most 6 s.
double seconds(const QString& text);

}  // namespace FormattingTimeBudget

}  // namespace pellumar
