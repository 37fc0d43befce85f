#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>

#include "pellumar/core/hardware/HardwareInformation.h"

// How many threads the Whisper decoder may use. The processor facts come from the machine's
// HardwareInformation; only the rules live here.
namespace pellumar::ProcessorTopology {

// Threads for the decoder, computed on every read: "PELLUMAR_DECODE_THREADS" when it is a
// positive whole number (at most 16), otherwise the physical cores, at most half the active
// processors and at most 4, at least 1.
int32_t decodeThreadCount(const HardwareInformation& hardware);

// The rule above over given facts, so that it can be checked on any machine.
int32_t decodeThreadCount(const std::optional<QByteArray>& variable, int activeProcessors, int physicalCores);

}  // namespace pellumar::ProcessorTopology
