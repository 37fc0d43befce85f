#pragma once

#include <QString>

namespace pellumar {

// The revision the download tests name in the loopback hub's addresses.
inline const QString revision = QStringLiteral("5359861c739e955e79d9a303bcbc70fb988958b1");

}  // namespace pellumar
