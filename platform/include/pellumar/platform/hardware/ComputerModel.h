#pragma once

#include <QString>

namespace pellumar::platform {

// The maker and model of this computer as its firmware names them ("LENOVO 20XW"), read from the
// DMI folder the kernel exposes; empty when the firmware names nothing (a virtual machine may not).
QString computerModel(const QString& dmiFolder = QStringLiteral("/sys/class/dmi/id"));

// The product name alone, as the firmware gives it ("20XWCTO1WW", "Standard PC (Q35 + ICH9, 2009)");
// empty when it gives none.
QString productName(const QString& dmiFolder = QStringLiteral("/sys/class/dmi/id"));

// The processor's model name as the kernel lists it for the first processor ("Intel(R) Core(TM)
// i7-1165G7 @ 2.80GHz"); empty when the list names none (some ARM kernels do not).
QString processorModelName(const QString& cpuInfoFile = QStringLiteral("/proc/cpuinfo"));

}  // namespace pellumar::platform
