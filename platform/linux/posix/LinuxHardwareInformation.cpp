#include "pellumar/platform/hardware/LinuxHardwareInformation.h"

#include <sched.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSet>
#include <QStorageInfo>
#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace pellumar::platform {

namespace {

// A sysfs attribute is one page at most; a file far past that in a tree given from elsewhere is no
// attribute, and is not read.
constexpr qint64 attributeByteLimit = 64 * 1024;
// Past any real machine's processor numbers: a list naming one beyond is no list of this machine.
constexpr int processorNumberLimit = 1 << 16;
// The kernel scales processor capacities to 1024; a figure far beyond it is no capacity.
constexpr int capacityLimit = 1 << 16;

std::optional<QByteArray> readTrimmed(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // Sysfs files say they are a page long whatever they hold: the bound is on what is read.
  QByteArray bytes = file.read(attributeByteLimit + 1);
  if (bytes.size() > attributeByteLimit) return std::nullopt;
  return bytes.trimmed();
}

// Decimal digits only, below `limit`; none for anything else (a sign, a space, an overflow).
std::optional<int> boundedNumber(QByteArrayView digits, int limit) {
  if (digits.isEmpty() || digits.size() > 9) return std::nullopt;
  int value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value >= limit) return std::nullopt;
  return value;
}

// A CPU list such as "0-7,16,18-19" counted, each processor once; 0 when unreadable, reversed or
// naming a processor past any real machine's.
int countCpuList(const QByteArray& list) {
  std::vector<bool> named(processorNumberLimit, false);
  int count = 0;
  for (const QByteArray& range : list.split(',')) {
    if (range.isEmpty()) continue;
    const qsizetype dash = range.indexOf('-');
    const auto first = boundedNumber(QByteArrayView(range).first(dash < 0 ? range.size() : dash), processorNumberLimit);
    const auto last = dash < 0 ? first : boundedNumber(QByteArrayView(range).sliced(dash + 1), processorNumberLimit);
    if (!first || !last || *last < *first) return 0;
    for (int processor = *first; processor <= *last; ++processor) {
      if (!named[static_cast<std::size_t>(processor)]) {
        named[static_cast<std::size_t>(processor)] = true;
        ++count;
      }
    }
  }
  return count;
}

// The processors this process may run on; empty when the scheduler does not say.
QList<int> affinity() {
  cpu_set_t set;
  CPU_ZERO(&set);
  QList<int> processors;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return processors;
  for (int processor = 0; processor < CPU_SETSIZE; ++processor) {
    if (CPU_ISSET(processor, &set)) processors.append(processor);
  }
  return processors;
}

}  // namespace

LinuxHardwareInformation::LinuxHardwareInformation(QString sysfsDevices) : sysfsDevices_(std::move(sysfsDevices)) {}

quint64 LinuxHardwareInformation::physicalMemoryBytes() const {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<quint64>(pages) * static_cast<quint64>(pageSize);
}

int LinuxHardwareInformation::logicalCoreCount() const {
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<int>(std::min<long>(online, std::numeric_limits<int>::max())) : 1;
}

int LinuxHardwareInformation::activeProcessorCount() const {
  const QList<int> processors = affinity();
  return processors.isEmpty() ? logicalCoreCount() : static_cast<int>(processors.size());
}

std::optional<double> LinuxHardwareInformation::recentLoad() const {
  const auto text = readTrimmed(QStringLiteral("/proc/loadavg"));
  return text ? loadAverage(*text) : std::nullopt;
}

std::optional<double> LinuxHardwareInformation::loadAverage(const QByteArray& loadavg) {
  const QList<QByteArray> fields = loadavg.split(' ');
  bool ok = false;
  const double load = fields.value(0).toDouble(&ok);
  if (!ok || !(load >= 0)) return std::nullopt;
  // "running/total": the tasks that can run at this moment, the reader among them. A load that has
  // just begun shows here before the average catches up with it.
  const QByteArray running = fields.value(3);
  const qsizetype slash = running.indexOf('/');
  const int now = slash > 0 ? running.left(slash).toInt(&ok) : 0;
  if (slash > 0 && ok && now - 1 > load) return static_cast<double>(now - 1);
  return load;
}

int LinuxHardwareInformation::physicalCoreCount() const {
  // Reading the topology a processor at a time took 13 ms, paid by every decode that sizes its
  // threads; the answer changes only with the processors this process may use.
  const QList<int> processors = affinity();
  int cores = 0;
  {
    std::lock_guard lock(coresLock_);
    if (!coresRead_ || coresProcessors_ != processors) {
      coresRead_ = true;
      coresProcessors_ = processors;
      cores_ = physicalCoreCount(sysfsDevices_, processors);
    }
    cores = cores_;
  }
  // Without topology facts (some containers hide them) every processor counts as a core.
  return cores > 0 ? cores : activeProcessorCount();
}

int LinuxHardwareInformation::physicalCoreCount(const QString& sysfsDevices, const QList<int>& processors) {
  QSet<QByteArray> cores;
  for (const int processor : processors) {
    const QString topology = sysfsDevices + QStringLiteral("/system/cpu/cpu%1/topology/").arg(processor);
    // Newer kernels name the core's processors "core_cpus_list"; older ones "thread_siblings_list".
    auto siblings = readTrimmed(topology + QStringLiteral("core_cpus_list"));
    if (!siblings || siblings->isEmpty()) siblings = readTrimmed(topology + QStringLiteral("thread_siblings_list"));
    if (!siblings || siblings->isEmpty()) return 0;
    // The list names processors by their global numbers, so equal lists are the same core.
    cores.insert(*siblings);
  }
  return static_cast<int>(cores.size());
}

int LinuxHardwareInformation::performanceCoreCount() const {
  std::call_once(performanceCoresRead_, [this] {
    const int cluster = performanceClusterSize(sysfsDevices_);
    performanceCores_ = cluster > 0 ? cluster : activeProcessorCount();
  });
  return performanceCores_;
}

int LinuxHardwareInformation::performanceClusterSize(const QString& sysfsDevices) {
  // Hybrid Intel processors list their performance cores under their own PMU.
  if (const auto cores = readTrimmed(sysfsDevices + QStringLiteral("/cpu_core/cpus"))) {
    if (const int count = countCpuList(*cores); count > 0) return count;
  }
  // Asymmetric ARM machines give each core a capacity; the performance cluster has the largest.
  const QDir cpus(sysfsDevices + QStringLiteral("/system/cpu"));
  QList<int> capacities;
  const QStringList entries = cpus.entryList({QStringLiteral("cpu[0-9]*")}, QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& entry : entries) {
    const auto capacity = readTrimmed(cpus.filePath(entry) + QStringLiteral("/cpu_capacity"));
    // A figure that is no capacity (unreadable, or far past the kernel's scale) counts for nothing.
    const auto value = capacity ? boundedNumber(*capacity, capacityLimit) : std::nullopt;
    if (value && *value > 0) capacities.append(*value);
  }
  if (capacities.isEmpty()) return 0;
  const int largest = *std::max_element(capacities.cbegin(), capacities.cend());
  if (std::all_of(capacities.cbegin(), capacities.cend(), [largest](int value) { return value == largest; })) return 0;
  return static_cast<int>(std::count(capacities.cbegin(), capacities.cend(), largest));
}

QString LinuxHardwareInformation::architecture() const {
  utsname names{};
  if (uname(&names) != 0) return QStringLiteral("unknown");
  return QString::fromLocal8Bit(names.machine);
}

std::optional<qint64> LinuxHardwareInformation::availableCapacityForImportantUsage(const QString& path) const {
  if (path.isEmpty()) return std::nullopt;
  // The models folder is created by the first download. Until then the space it will get is the
  // space of the nearest folder that exists, which lies on the same volume unless a mount point
  // is created later.
  QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  while (!QFileInfo::exists(existing)) {
    const QString parent = QFileInfo(existing).path();
    if (parent == existing) return std::nullopt;
    existing = parent;
  }
  const QStorageInfo storage(existing);
  if (!storage.isValid() || !storage.isReady()) return std::nullopt;
  // bytesAvailable is what an unprivileged user may still write, the room a download really has.
  const qint64 available = storage.bytesAvailable();
  if (available < 0) return std::nullopt;
  return available;
}

QString LinuxHardwareInformation::homeDirectory() const { return QDir::homePath(); }

}  // namespace pellumar::platform
