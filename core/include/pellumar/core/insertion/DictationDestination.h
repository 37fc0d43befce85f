#pragma once

#include <QString>
#include <optional>

namespace pellumar {

// The kind of field a dictation goes to. Terminals and code editors take the text as dictated, so
// prose formatting is kept away from them.
enum class DictationDestination { prose, agentPrompt, terminal, codeEditor };

namespace DictationDestinations {

QString toString(DictationDestination destination);
// Exact, case-sensitive raw values only.
std::optional<DictationDestination> fromString(const QString& rawValue);

constexpr bool isExact(DictationDestination destination) {
  return destination == DictationDestination::terminal || destination == DictationDestination::codeEditor;
}

}  // namespace DictationDestinations

}  // namespace pellumar
