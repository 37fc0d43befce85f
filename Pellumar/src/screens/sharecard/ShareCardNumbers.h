#pragma once

#include <QLocale>
#include <QString>
#include <QtGlobal>

namespace pellumar::app::ShareHighlightCard {

// Below 10,000 the locale's grouped integer ("9,999"); then thousands with one fraction digit
// below 100,000 and none from there ("12.3k", "100.0k", "123k", "1,000k"), then millions the same
// way below and from 10,000,000 ("1.2M", "12M"). The thresholds compare the number itself, not its
// rounded quotient, so a figure never jumps a unit early.
QString compact(qint64 value, const QLocale& locale = QLocale());

}  // namespace pellumar::app::ShareHighlightCard
