/*
 * Converts a refine mode to and from its raw string, and gives the translated name and description
 * shown for it. Both raw-string directions read one table, so they cannot disagree.
 */
#include "pellumar/core/text/refine/InstantRefineMode.h"

#include <QCoreApplication>

#include "pellumar/core/base/EnumTable.h"

namespace pellumar::InstantRefineModes {

namespace {

// InstantRefinePreferences stores these strings, so after renaming one, a choice saved under the
// old string no longer matches and loads as clean.
constexpr auto rawValues = makeEnumTable<InstantRefineMode>({
    {InstantRefineMode::off, "off"},
    {InstantRefineMode::clean, "clean"},
    {InstantRefineMode::agentPrompt, "agentPrompt"},
});

}  // namespace

QString toString(InstantRefineMode mode) { return rawValues.toString(mode); }

std::optional<InstantRefineMode> fromString(const QString& rawValue) { return rawValues.fromString(rawValue); }

QString displayName(InstantRefineMode mode) {
  switch (mode) {
    case InstantRefineMode::off:
      return QCoreApplication::translate("InstantRefineMode", "Off");
    case InstantRefineMode::clean:
      return QCoreApplication::translate("InstantRefineMode", "Clean");
    case InstantRefineMode::agentPrompt:
      return QCoreApplication::translate("InstantRefineMode", "Agent Prompt");
  }
  // Reached only by a value outside the three cases; without a default label, a compiler can warn
  // when a new mode is left out here.
  return {};
}

QString detail(InstantRefineMode mode) {
  switch (mode) {
    case InstantRefineMode::off:
      return QCoreApplication::translate("InstantRefineMode", "Keep the local Whisper transcript unchanged.");
    case InstantRefineMode::clean:
      return QCoreApplication::translate("InstantRefineMode", "Remove fillers, repeated words, and clear spoken restarts.");
    case InstantRefineMode::agentPrompt:
      return QCoreApplication::translate("InstantRefineMode", "Clean the transcript and honor explicit layout commands.");
  }
  return {};
}

}  // namespace pellumar::InstantRefineModes
