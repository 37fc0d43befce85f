#pragma once

#include <QString>
#include <map>
#include <variant>
#include <vector>

#include "pellumar/core/insertion/KeyStroke.h"

namespace pellumar {

// The key presses that type a text: a real key with its modifiers for every character the layout
// has, and an event that carries the character itself for every other one.
namespace TypingPlan {

struct KeyStep {
  KeyStroke stroke;
  friend bool operator==(const KeyStep&, const KeyStep&) = default;
};
// Exactly one grapheme cluster (possibly several code points).
struct UnicodeStep {
  QString character;
  friend bool operator==(const UnicodeStep&, const UnicodeStep&) = default;
};
using Step = std::variant<KeyStep, UnicodeStep>;

inline constexpr quint16 spaceKeyCode = 49;
inline constexpr quint16 returnKeyCode = 36;
inline constexpr quint16 tabKeyCode = 48;
// The pause after every step.
inline constexpr int stepSpacingMilliseconds = 2;

// Space, line breaks (typed as Shift-Return) and tab never depend on the layout.
std::vector<Step> steps(const QString& text, const std::map<QString, KeyStroke>& keyStrokes);

}  // namespace TypingPlan

}  // namespace pellumar
