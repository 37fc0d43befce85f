#include <QtGlobal>
#include <cblas.h>
#include <dirent.h>
#include <cstdio>

#include "pellumar/runtime/engine/whisper/DecodeThreadWaits.h"

// A program linked as the application and the command are, with the linear-algebra library: it
// prints how many threads that library counts on and how many the process has at main, before
// any code of ours could have ended the library's pool.
PELLUMAR_DECODE_THREADS_SLEEP_WHILE_WAITING();

namespace {

int processThreads() {
  DIR* tasks = ::opendir("/proc/self/task");
  if (!tasks) return -1;
  int count = 0;
  while (const dirent* entry = ::readdir(tasks)) {
    if (entry->d_name[0] != '.') ++count;
  }
  ::closedir(tasks);
  return count;
}

}  // namespace

int main() {
  // Qt's core library, which every program of ours loads, is found before the setter.
  if (!qVersion()) return 1;
  std::printf("%d %d\n", openblas_get_num_threads(), processThreads());
  return 0;
}
