#pragma once

#include <QString>

namespace pellumar::app::modelstest {

// The commit the test model sets are pinned to.
inline const QString revision = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
// The two Velloc formatting models.
inline const QString ondrelID = QStringLiteral("velloc-ondrel-1.0");
inline const QString cavrelID = QStringLiteral("velloc-cavrel-1.0");

}  // namespace pellumar::app::modelstest
