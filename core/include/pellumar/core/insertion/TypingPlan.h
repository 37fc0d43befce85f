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
inline constexpr quint16 escapeKeyCode = 53;
// The pause after every step.
inline constexpr int stepSpacingMilliseconds = 2;

// A terminal runs its line on a typed Return, so a line break never reaches one as a key of
// its own: only inside a bracketed paste, where the shell takes it as text.
enum class Destination { application, terminal };

// The marks around a bracketed paste, which a shell takes as text to insert, line breaks and all.
inline const QString bracketedPasteStart = QStringLiteral("\x1b[200~");
inline const QString bracketedPasteEnd = QStringLiteral("\x1b[201~");

// Space, line breaks and tab never depend on the layout, and no control character of the text is
// typed (so nothing in it can end a bracket early). Into an application a line break is typed as
// Shift-Return. Into a terminal a trailing line break is dropped, and a text that still has
// line breaks goes in as a bracketed paste: the start mark, the text with each line break as the
// Return a pasting terminal sends, and the end mark.
std::vector<Step> steps(const QString& text, const std::map<QString, KeyStroke>& keyStrokes,
                        Destination destination = Destination::application);

}  // namespace TypingPlan

}  // namespace pellumar
