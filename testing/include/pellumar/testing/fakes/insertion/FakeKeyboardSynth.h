#pragma once

#include <atomic>
#include <functional>
#include <mutex>

#include "pellumar/platform/insertion/KeyboardSynth.h"

namespace pellumar::testing {

// Records what would have been posted. A posting (key run or character) can be made to fail at
// its n-th call, and a run can be held at a call until the test lets it go. Thread-safe.
class FakeKeyboardSynth final : public platform::KeyboardSynth {
 public:
  // One record per call: the key events, or the character.
  struct Posting {
    std::vector<platform::SyntheticKeyEvent> events;
    QString character;
  };

  std::optional<QString> unavailableReason() const override;
  bool isSecureInputEnabled() override { return secureInput.load(); }
  std::optional<quint32> heldModifiers() override;
  bool post(const std::vector<platform::SyntheticKeyEvent>& events) override;
  bool postCharacter(const QString& character) override;
  void finishCharacters() override { ++finishes; }

  std::vector<Posting> postings() const;
  // The keys pressed down, in order (key codes of the key-down events).
  std::vector<quint16> keysDown() const;
  // What was posted as characters, joined.
  QString characters() const;

  std::atomic<bool> available{true};
  std::atomic<bool> secureInput{false};
  // Modifiers reported held for this many questions, then none.
  std::atomic<quint32> held{0};
  std::atomic<int> heldForQuestions{0};
  // A desktop that does not say which keys are held.
  std::atomic<bool> heldUnknown{false};
  std::atomic<int> failAtCall{0};  // 1-based; 0: never
  std::atomic<int> finishes{0};
  std::atomic<int> modifierQuestions{0};
  // What the focused application does on a key run that went out (set before the keys are
  // posted; runs on the posting thread).
  std::function<void(const std::vector<platform::SyntheticKeyEvent>&)> onPost;

 private:
  bool record(Posting posting);
  mutable std::mutex mutex_;
  std::vector<Posting> postings_;
  int calls_ = 0;
};

}  // namespace pellumar::testing
