/*
 * Provides a KeyboardSynth for when typing is impossible: each post is refused, and the reason
 * handed to the factory is what unavailableReason() reports.
 */
#include "session/UnavailableKeyboardSynth.h"

namespace pellumar::platform {

namespace unavailablesynth {

class UnavailableKeyboardSynth final : public KeyboardSynth {
 public:
  explicit UnavailableKeyboardSynth(QString reason) : reason_(std::move(reason)) {}
  std::optional<QString> unavailableReason() const override { return reason_; }
  bool isSecureInputEnabled() override { return false; }
  quint32 heldModifiers() override { return 0; }
  // False tells the caller that nothing was typed; the events are dropped, not queued for later.
  bool post(const std::vector<SyntheticKeyEvent>&) override { return false; }
  bool postCharacter(const QString&) override { return false; }
  void finishCharacters() override {}

 private:
  QString reason_;
};

}  // namespace unavailablesynth

std::unique_ptr<KeyboardSynth> makeUnavailableKeyboardSynth(QString reason) {
  return std::make_unique<unavailablesynth::UnavailableKeyboardSynth>(std::move(reason));
}

}  // namespace pellumar::platform
