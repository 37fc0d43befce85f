#pragma once

#include <QString>
#include <QtGlobal>

namespace pellumar::ByteCountText {

// A size the way a file manager writes it: decimal units (1 MB = 10^6 bytes), the unit chosen to
// fit, no fraction digits up to kilobytes, one for megabytes, two from gigabytes on, trailing zeros
// dropped, numbers in the current locale ("801.3 MB", "1.15 GB").
QString file(qint64 bytes);

}  // namespace pellumar::ByteCountText
