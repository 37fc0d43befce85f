#pragma once

#include <QString>
#include <QtGlobal>

namespace pellumar::ModelSize {

// A byte count as the user reads it on the Models page: decimal gigabytes only (1 GB = 10^9 bytes),
// at most two fraction digits, written the way the current locale writes numbers ("1.62 GB").
QString gigabytes(qint64 bytes);

}  // namespace pellumar::ModelSize
