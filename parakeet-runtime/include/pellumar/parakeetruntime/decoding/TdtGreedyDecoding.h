#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "pellumar/parakeetruntime/decoding/TransducerJoint.h"

// Greedy decoding of the 110M model's TDT head over one window's encoder frames, and its
// detokeniser.
namespace pellumar::parakeetruntime::TdtGreedyDecoding {

// What the model's configuration fixes: the blank id (the last token class; the logits hold
// blank + 1 token scores, then one per duration), the duration of each duration class in frames,
// and the cap of symbols per frame visit (at least 1).
struct Rules {
  int blank = 0;
  std::vector<int> durations;
  int maxSymbolsPerFrame = 1;
};

// One window of a call. Frames are counted from the window's start; keepFrom and keepTo bound the
// frames whose tokens are the window's to emit.
struct Window {
  int frames = 0;
  int64_t firstFrame = 0;  // the window's first frame, from the start of the audio
  int keepFrom = 0;
  int keepTo = 0;
};

// The state passed from one window's decode to the next when carrying is on: the absolute frame
// at which the previous window stopped, absent before the call's first decoded window.
struct Carry {
  bool usesCarriedState = false;
  std::optional<int64_t> nextFrame;
};

// The emitted tokens and, for each, the window-relative frame it was emitted at.
struct Tokens {
  std::vector<int> ids;
  std::vector<int> frames;
  friend bool operator==(const Tokens&, const Tokens&) = default;
};

// Decodes one window. Without carried state the networks start afresh at frame 0, so that the
// frames before keepFrom shape the state without emitting. With it, the first decoded window
// starts afresh at keepFrom and a later one goes on from the previous window's stop frame (and at
// least from keepFrom) with the state as that window left it; the stop frame is stored in `carry`.
//
// One frame visit evaluates the joint, emits a non-blank token (from keepFrom on) and feeds it,
// and moves on by the token's duration, a blank by at least one frame. It stays on the frame while
// the advance is 0, up to the cap; a visit that reaches the cap on a zero advance moves on by one
// frame, as the library's own decode does.
Tokens decode(TransducerJoint& joint, const Rules& rules, const Window& window, Carry& carry);

// The text of token ids: the pieces of the ids below the pieces' count joined, "▁" made a space,
// spaces and tabs trimmed from both ends. Other ids (the blank among them) are skipped.
QString detokenize(std::span<const int> ids, const std::vector<QString>& pieces);

}  // namespace pellumar::parakeetruntime::TdtGreedyDecoding
