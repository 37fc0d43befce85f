#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>

#include "pellumar/core/hardware/HardwareInformation.h"

// How many threads the Whisper decoder may use. The processor facts come from the machine's
// HardwareInformation; only the rules live here.
namespace pellumar::ProcessorTopology {

// Threads for the decoder, computed on every read: "PELLUMAR_DECODE_THREADS" when it is a
// positive whole number (at most 16), otherwise a quarter of the active processors but at least
// 2, never more than half of them nor more than the physical cores, at most 4 and at least 1.
int32_t decodeThreadCount(const HardwareInformation& hardware);

// The rule above over given facts, so that it can be checked on any machine.
int32_t decodeThreadCount(const std::optional<QByteArray>& variable, int activeProcessors, int physicalCores);

}  // namespace pellumar::ProcessorTopology
