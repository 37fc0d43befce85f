#include "pellumar/platform/input/OwnSyntheticInput.h"

#include <chrono>
#include <deque>
#include <mutex>

namespace pellumar::platform::OwnSyntheticInput {

namespace {

struct Note {
  Kind kind;
  quint32 code;
  bool press;
  std::chrono::steady_clock::time_point at;
};

std::mutex notesMutex;
std::deque<Note> notes;

void dropStale(std::chrono::steady_clock::time_point now) {
  while (!notes.empty() && now - notes.front().at > std::chrono::seconds(1)) notes.pop_front();
}

}  // namespace

void note(Kind kind, quint32 code, bool press) {
  const auto now = std::chrono::steady_clock::now();
  std::lock_guard lock(notesMutex);
  dropStale(now);
  notes.push_back({kind, code, press, now});
}

bool take(Kind kind, quint32 code, bool press) {
  const auto now = std::chrono::steady_clock::now();
  std::lock_guard lock(notesMutex);
  dropStale(now);
  for (auto it = notes.begin(); it != notes.end(); ++it) {
    if (it->kind == kind && it->code == code && it->press == press) {
      notes.erase(it);
      return true;
    }
  }
  return false;
}

}  // namespace pellumar::platform::OwnSyntheticInput
