#pragma once

#include <QString>
#include <QtGlobal>

namespace pellumar::ModelSize {

// A byte count as the user reads it on the Models page: decimal gigabytes (1 GB = 10^9 bytes), at
// most two fraction digits, written the way the current locale writes numbers ("1.62 GB"). A file
// under 10 MB, which would read "0 GB", is written in megabytes, kilobytes or bytes instead
// ("3.2 MB", "12 KB"), so that every size shown is true.
QString gigabytes(qint64 bytes);

}  // namespace pellumar::ModelSize
