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
// 2, never more than half of them nor more than the physical cores, never more than the
// processors that are free (see below) unless fewer than 2 are, at most 4 and at least 1.
int32_t decodeThreadCount(const HardwareInformation& hardware);

// The rule above over given facts, so that it can be checked on any machine. Without a free count
// every active processor is taken as free.
int32_t decodeThreadCount(const std::optional<QByteArray>& variable, int activeProcessors, int physicalCores,
                          std::optional<int> freeProcessors = std::nullopt);

// The active processors that the machine's recent load leaves free: the online processors less
// the load (rounded to the nearest whole processor), at most the active ones and at least 0.
// Nothing when the load is not known.
std::optional<int> freeProcessorCount(const HardwareInformation& hardware);

// Whether the machine has no processor to spare: its load is at least all its online processors.
// A decode stopped at its deadline then says the computer was too busy, not that the model is.
bool isMachineBusy(const HardwareInformation& hardware);

}  // namespace pellumar::ProcessorTopology
