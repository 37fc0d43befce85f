#include "pellumar/core/dictation/DictationSoundTransitions.h"

namespace pellumar {

namespace DictationSoundTransitions {

std::optional<DictationSoundCue> cue(const DictationPhase& from, const DictationPhase& to) {
  using Kind = DictationPhase::Kind;
  // Any phase that becomes an error sounds the error cue, except a repeat of the same message.
  if (to.kind == Kind::error) {
    if (from.kind == Kind::error && from.message == to.message) return std::nullopt;
    return DictationSoundCue::error;
  }
  if (to.kind == Kind::listening) {
    if (from.kind == Kind::listening) return std::nullopt;
    return DictationSoundCue::start;
  }
  if (from.kind == Kind::listening && (to.kind == Kind::idle || to.kind == Kind::transcribing)) {
    return DictationSoundCue::stop;
  }
  if (to.kind == Kind::success &&
      (from.kind == Kind::transcribing || from.kind == Kind::reviewing || from.kind == Kind::inserting)) {
    return DictationSoundCue::done;
  }
  return std::nullopt;
}

}  // namespace DictationSoundTransitions

}  // namespace pellumar
