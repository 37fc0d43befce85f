#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// How many threads the Whisper decoder may use, and how many performance cores the machine has.
namespace pellumar::ProcessorTopology {

// Logical processors of the performance cluster: the P-cores of a hybrid Intel processor, the
// biggest cores of a big.LITTLE machine, otherwise every active processor. Read once per process.
int performanceCoreCount();

// Threads for the decoder, computed on every read: "PELLUMAR_DECODE_THREADS" when it is a
// positive whole number (at most 16), otherwise the active processors, at least 1 and at most 8.
int32_t decodeThreadCount();

// The processors this process may run on.
int activeProcessorCount();

// The rules above over given facts, so that they can be checked on any machine.
int32_t decodeThreadCount(const std::optional<QByteArray>& variable, int activeProcessors);
// Reads the CPU facts below `sysfsRoot` (normally "/sys/devices"); 0 when they name no cluster.
int performanceClusterSize(const QString& sysfsRoot);

}  // namespace pellumar::ProcessorTopology
