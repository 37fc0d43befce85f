#pragma once

#include <QString>

namespace pellumar::platform {

// The maker and model of this computer as its firmware names them ("LENOVO 20XW"), read from the
// DMI folder the kernel exposes; empty when the firmware names nothing (a virtual machine may not).
QString computerModel(const QString& dmiFolder = QStringLiteral("/sys/class/dmi/id"));

}  // namespace pellumar::platform
