#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

namespace pellumar::app::ShareCardDates {

// A day written from an ICU skeleton in the locale's own order and words: "yMMMd" gives
// "Dec 14, 2026", "MMMd" "Mar 3", "yMMM" "Mar 2025" in English. The C locale writes as American
// English; an invalid day, or a skeleton ICU refuses, gives an empty text.
QString written(QDate day, const char* skeleton, const QLocale& locale);

}  // namespace pellumar::app::ShareCardDates
