#include "pellumar/core/hardware/ProcessorTopology.h"

#include <sched.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QList>
#include <algorithm>
#include <charconv>
#include <limits>

namespace pellumar::ProcessorTopology {

namespace {

constexpr int32_t variableCap = 16;
constexpr int32_t processorCap = 8;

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

std::optional<QByteArray> readTrimmed(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll().trimmed();
}

// A CPU list such as "0-7,16,18-19" counted; 0 when unreadable.
int countCpuList(const QByteArray& list) {
  int count = 0;
  for (const QByteArray& range : list.split(',')) {
    if (range.isEmpty()) continue;
    const qsizetype dash = range.indexOf('-');
    bool firstOk = false;
    bool lastOk = false;
    const int first = (dash < 0 ? range : range.left(dash)).toInt(&firstOk);
    const int last = dash < 0 ? first : range.mid(dash + 1).toInt(&lastOk);
    if (!firstOk || (dash >= 0 && !lastOk) || last < first) return 0;
    count += last - first + 1;
  }
  return count;
}

}  // namespace

int activeProcessorCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return count;
  }
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<int>(std::min<long>(online, std::numeric_limits<int>::max())) : 1;
}

int32_t decodeThreadCount(const std::optional<QByteArray>& variable, int activeProcessors) {
  if (variable) {
    if (const auto number = wholeNumber(*variable); number && *number > 0) {
      return static_cast<int32_t>(std::min<int64_t>(*number, variableCap));
    }
  }
  return std::clamp<int32_t>(activeProcessors, 1, processorCap);
}

int32_t decodeThreadCount() {
  std::optional<QByteArray> variable;
  if (qEnvironmentVariableIsSet("PELLUMAR_DECODE_THREADS")) variable = qgetenv("PELLUMAR_DECODE_THREADS");
  return decodeThreadCount(variable, activeProcessorCount());
}

int performanceClusterSize(const QString& sysfsRoot) {
  // Hybrid Intel processors list their performance cores under their own PMU.
  if (const auto cores = readTrimmed(sysfsRoot + QStringLiteral("/cpu_core/cpus"))) {
    if (const int count = countCpuList(*cores); count > 0) return count;
  }
  // Asymmetric ARM machines give each core a capacity; the performance cluster has the largest.
  const QDir cpus(sysfsRoot + QStringLiteral("/system/cpu"));
  QList<int> capacities;
  const QStringList entries = cpus.entryList({QStringLiteral("cpu[0-9]*")}, QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& entry : entries) {
    const auto capacity = readTrimmed(cpus.filePath(entry) + QStringLiteral("/cpu_capacity"));
    bool ok = false;
    const int value = capacity ? capacity->toInt(&ok) : 0;
    if (ok && value > 0) capacities.append(value);
  }
  if (capacities.isEmpty()) return 0;
  const int largest = *std::max_element(capacities.cbegin(), capacities.cend());
  if (std::all_of(capacities.cbegin(), capacities.cend(), [largest](int value) { return value == largest; })) return 0;
  return static_cast<int>(std::count(capacities.cbegin(), capacities.cend(), largest));
}

int performanceCoreCount() {
  static const int count = [] {
    const int cluster = performanceClusterSize(QStringLiteral("/sys/devices"));
    return cluster > 0 ? cluster : activeProcessorCount();
  }();
  return count;
}

}  // namespace pellumar::ProcessorTopology
