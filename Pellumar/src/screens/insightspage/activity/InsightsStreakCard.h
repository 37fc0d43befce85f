#pragma once

#include <QString>
#include <QtGlobal>

namespace pellumar::app {

// The streak card's title and subtitle: the days in a row the user has dictated and the longest
// such run, with a note when the current run is about to tie it or is the best yet. Pure.
namespace InsightsStreakCard {

// "No streak yet" below one day, else "%lld-day streak".
QString title(qint64 currentDays);
// "Longest %lld days", then " · 1 to tie it" or " · your best yet" while a streak runs.
QString subtitle(qint64 currentDays, qint64 longestDays);

}  // namespace InsightsStreakCard

}  // namespace pellumar::app
