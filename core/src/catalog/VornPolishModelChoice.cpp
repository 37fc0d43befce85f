/*
 * Gives a model choice two separate names, one for settings and one for the command line, plus
 * three flags. The settings name comes from a two-way table, while the command-line name and the
 * flags come from one row per choice. Reading a command-line name back walks allCases and compares
 * against those rows, so a choice absent from allCases cannot be selected that way.
 */
#include "pellumar/core/catalog/VornPolishModelChoice.h"

#include "pellumar/core/base/EnumTable.h"

namespace pellumar::VornPolishModelChoices {

namespace {

// These strings are what VornPolishPreferences writes to the settings. Changing one makes stored
// choices unreadable, and loadChoice then falls back to its boolean key.
constexpr auto rawValues = makeEnumTable<VornPolishModelChoice>({
    {VornPolishModelChoice::vornPolishV22, "v22"},
    {VornPolishModelChoice::vornPolishV22Lite, "v22-lite"},
    {VornPolishModelChoice::vornPolishV32, "v32"},
    {VornPolishModelChoice::qwen3_1_7b, "qwen3-1.7b"},
    {VornPolishModelChoice::qwen35_2b, "qwen35-2b"},
    {VornPolishModelChoice::vellocOndrel, "ondrel"},
    {VornPolishModelChoice::vellocCavrel, "cavrel"},
    {VornPolishModelChoice::systemModel, "none"},
    {VornPolishModelChoice::rules, "off"},
});

struct Row {
  const char* commandLineID;
  bool downloaded;
  bool tagger;
  bool legacy;
};

Row row(VornPolishModelChoice choice) {
  switch (choice) {
    case VornPolishModelChoice::vornPolishV22:
      return {"velloc-yarrik-0.9", true, false, true};
    case VornPolishModelChoice::vornPolishV22Lite:
      return {"velloc-yarrik-1.0", true, false, true};
    case VornPolishModelChoice::vornPolishV32:
      return {"velloc-morrin-1.0", true, false, true};
    case VornPolishModelChoice::qwen3_1_7b:
      return {"qwen3-1.7b", true, false, false};
    case VornPolishModelChoice::qwen35_2b:
      return {"qwen-3.5-2b", true, false, true};
    case VornPolishModelChoice::vellocOndrel:
      return {"velloc-ondrel-1.0", true, true, false};
    case VornPolishModelChoice::vellocCavrel:
      return {"velloc-cavrel-1.0", true, true, false};
    case VornPolishModelChoice::systemModel:
      return {"apple-intelligence", false, false, false};
    case VornPolishModelChoice::rules:
      return {"rules", false, false, false};
  }
  // Reached only by a value outside the enumerators; it then behaves as rules.
  return {"rules", false, false, false};
}

}  // namespace

QString toString(VornPolishModelChoice choice) { return rawValues.toString(choice); }

std::optional<VornPolishModelChoice> fromString(const QString& rawValue) { return rawValues.fromString(rawValue); }

QString commandLineID(VornPolishModelChoice choice) { return QString::fromLatin1(row(choice).commandLineID); }

std::optional<VornPolishModelChoice> fromCommandLineID(const QString& identifier) {
  // Only the input is lowered, so the names in row() must stay lower case to be found:
  // "Qwen-3.5-2B" becomes "qwen-3.5-2b" and gives qwen35_2b.
  const QString lowered = identifier.toLower();
  for (const auto choice : allCases) {
    if (commandLineID(choice) == lowered) return choice;
  }
  return std::nullopt;
}

bool isDownloadedModel(VornPolishModelChoice choice) { return row(choice).downloaded; }
bool isFormattingTagger(VornPolishModelChoice choice) { return row(choice).tagger; }
bool isLegacy(VornPolishModelChoice choice) { return row(choice).legacy; }

}  // namespace pellumar::VornPolishModelChoices
