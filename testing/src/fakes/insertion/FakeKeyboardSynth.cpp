/*
 * Logs posted key events and characters instead of typing them, and lets a test script failures
 * and held modifiers. Both ways of posting go through record(), and keysDown() and characters()
 * are worked out from a copy of its log.
 */
#include "pellumar/testing/fakes/insertion/FakeKeyboardSynth.h"

namespace pellumar::testing {

std::optional<QString> FakeKeyboardSynth::unavailableReason() const {
  if (available.load()) return std::nullopt;
  return QStringLiteral("no synthetic input here");
}

std::optional<quint32> FakeKeyboardSynth::heldModifiers() {
  ++modifierQuestions;
  if (heldUnknown.load()) return std::nullopt;
  // With heldForQuestions at 2, two questions are answered with held and the later ones with 0.
  if (heldForQuestions.load() <= 0) return 0;
  --heldForQuestions;
  return held.load();
}

bool FakeKeyboardSynth::record(Posting posting) {
  std::lock_guard lock(mutex_);
  ++calls_;
  // The failing call has already been counted but leaves no posting.
  if (failAtCall.load() == calls_) return false;
  postings_.push_back(std::move(posting));
  return true;
}

bool FakeKeyboardSynth::post(const std::vector<platform::SyntheticKeyEvent>& events) {
  if (!record({events, {}})) return false;
  // Runs after record() has released the mutex, so the callback may call postings() without a
  // deadlock.
  if (onPost) onPost(events);
  return true;
}

bool FakeKeyboardSynth::postCharacter(const QString& character) { return record({{}, character}); }

std::vector<FakeKeyboardSynth::Posting> FakeKeyboardSynth::postings() const {
  std::lock_guard lock(mutex_);
  return postings_;
}

std::vector<quint16> FakeKeyboardSynth::keysDown() const {
  std::vector<quint16> keys;
  for (const auto& posting : postings()) {
    for (const auto& event : posting.events) {
      if (event.down) keys.push_back(event.keyCode);
    }
  }
  return keys;
}

QString FakeKeyboardSynth::characters() const {
  QString joined;
  for (const auto& posting : postings()) joined += posting.character;
  return joined;
}

}  // namespace pellumar::testing
