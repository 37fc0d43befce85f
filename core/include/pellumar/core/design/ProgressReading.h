#pragma once

#include <QString>

// What a progress bar shows and says for a fraction of work done.
namespace pellumar::ProgressReading {

// 1 above 1, 0 below 0 and for a value that is not a number, the value itself in between.
double clamped(double value);

// The percentage beside the bar: the nearest whole number (halves away from zero).
long long shownPercent(double value);
QString shownText(double value);

// The percentage read out: the fraction dropped ("12 percent" for 0.126).
long long spokenPercent(double value);
QString spokenText(double value);

}  // namespace pellumar::ProgressReading
