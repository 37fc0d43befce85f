/*
 * Lets event taps recognise input this process has sent: note records a press or release, and take
 * matches an incoming event against those records. One mutex guards the queue, as callers may be
 * on different threads.
 */
#include "pellumar/platform/input/OwnSyntheticInput.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <mutex>
#include <vector>

namespace pellumar::platform::OwnSyntheticInput {

namespace {

struct Note {
  Kind kind;
  quint32 code;
  bool press;
  std::chrono::steady_clock::time_point at;
  // The taps that have taken it.
  std::vector<const void*> takenBy;
};

std::mutex notesMutex;
std::deque<Note> notes;

// Call with notesMutex held; new notes go to the back, so old ones are dropped from the front.
void dropStale(std::chrono::steady_clock::time_point now) {
  while (!notes.empty() && now - notes.front().at > std::chrono::seconds(1)) notes.pop_front();
}

}  // namespace

void note(Kind kind, quint32 code, bool press) {
  const auto now = std::chrono::steady_clock::now();
  std::lock_guard lock(notesMutex);
  dropStale(now);
  notes.push_back({kind, code, press, now, {}});
}

bool take(const void* tap, Kind kind, quint32 code, bool press) {
  const auto now = std::chrono::steady_clock::now();
  std::lock_guard lock(notesMutex);
  dropStale(now);
  for (Note& note : notes) {
    if (note.kind != kind || note.code != code || note.press != press) continue;
    // With two equal presses noted, a tap's first take claims the first, its next the second, and
    // a third returns false; other taps can still claim both.
    if (std::find(note.takenBy.begin(), note.takenBy.end(), tap) != note.takenBy.end()) continue;
    note.takenBy.push_back(tap);
    return true;
  }
  return false;
}

}  // namespace pellumar::platform::OwnSyntheticInput
