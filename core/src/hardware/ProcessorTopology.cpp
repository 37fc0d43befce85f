#include "pellumar/core/hardware/ProcessorTopology.h"

#include <QtGlobal>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace pellumar::ProcessorTopology {

namespace {

constexpr int32_t variableCap = 16;
// whisper.cpp's threads meet at a barrier after every step of the graph and spin while they wait,
// so one thread the scheduler holds back stalls all of them and the waiting ones take processor
// time from it: on a desktop that is also building or browsing, a decode on every processor runs
// many times slower than one on two (8 processors under load: 5 s of speech in 10 s on 2 threads,
// 25 s on 4, 58 s on 8). The default takes a quarter of the processors but at least 2 (2 on the
// common 4 to 8), never more than half of them nor more than the cores, and at most 4.
constexpr int32_t defaultCap = 4;

// An optional sign and one or more digits, nothing else, within the 64-bit range.
std::optional<int64_t> wholeNumber(const QByteArray& text) {
  const char* begin = text.constData();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;
  if (begin == end) return std::nullopt;
  // from_chars takes a leading "-" itself but no "+"; a sign alone or a sign after "+" fails here.
  if (*begin == '-' && begin != text.constData()) return std::nullopt;
  int64_t value = 0;
  const auto [last, error] = std::from_chars(begin, end, value);
  if (error != std::errc() || last != end) return std::nullopt;
  return value;
}

}  // namespace

int32_t decodeThreadCount(const std::optional<QByteArray>& variable, int activeProcessors, int physicalCores,
                          std::optional<int> freeProcessors) {
  if (variable) {
    if (const auto number = wholeNumber(*variable); number && *number > 0) {
      return static_cast<int32_t>(std::min<int64_t>(*number, variableCap));
    }
  }
  const int share = std::clamp(activeProcessors / 4, 2, defaultCap);
  // The same barrier makes a thread more than the free processors a loss, not a gain: under a load
  // of 42 to 61 on 15 processors, 3 threads missed a 15 s deadline that 1 or 2 met in 3 to 6 s.
  // Two stay the least where the machine has them: with threads that sleep while they wait, one
  // thread took 1.5 to 1.9 times as long as two under a load of 15 to 25 on 15 processors.
  const int free = std::max(freeProcessors.value_or(activeProcessors), 2);
  return std::clamp<int32_t>(std::min({physicalCores, activeProcessors / 2, share, free}), 1, defaultCap);
}

std::optional<int> freeProcessorCount(const HardwareInformation& hardware) {
  const auto load = hardware.recentLoad();
  if (!load) return std::nullopt;
  const double free = static_cast<double>(hardware.logicalCoreCount()) - *load;
  return std::clamp(static_cast<int>(std::lround(free)), 0, hardware.activeProcessorCount());
}

bool isMachineBusy(const HardwareInformation& hardware) {
  const auto load = hardware.recentLoad();
  return load && *load >= static_cast<double>(hardware.logicalCoreCount());
}

int32_t decodeThreadCount(const HardwareInformation& hardware) {
  std::optional<QByteArray> variable;
  if (qEnvironmentVariableIsSet("PELLUMAR_DECODE_THREADS")) variable = qgetenv("PELLUMAR_DECODE_THREADS");
  return decodeThreadCount(variable, hardware.activeProcessorCount(), hardware.physicalCoreCount(),
                           freeProcessorCount(hardware));
}

}  // namespace pellumar::ProcessorTopology
