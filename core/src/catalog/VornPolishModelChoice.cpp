#include "pellumar/core/catalog/VornPolishModelChoice.h"

namespace pellumar::VornPolishModelChoices {

namespace {

struct Row {
  const char* rawValue;
  const char* commandLineID;
  bool downloaded;
  bool tagger;
  bool legacy;
};

Row row(VornPolishModelChoice choice) {
  switch (choice) {
    case VornPolishModelChoice::vornPolishV22:
      return {"v22", "velloc-yarrik-0.9", true, false, true};
    case VornPolishModelChoice::vornPolishV22Lite:
      return {"v22-lite", "velloc-yarrik-1.0", true, false, true};
    case VornPolishModelChoice::vornPolishV32:
      return {"v32", "velloc-morrin-1.0", true, false, true};
    case VornPolishModelChoice::qwen3_1_7b:
      return {"qwen3-1.7b", "qwen3-1.7b", true, false, false};
    case VornPolishModelChoice::qwen35_2b:
      return {"qwen35-2b", "qwen-3.5-2b", true, false, true};
    case VornPolishModelChoice::vellocOndrel:
      return {"ondrel", "velloc-ondrel-1.0", true, true, false};
    case VornPolishModelChoice::vellocCavrel:
      return {"cavrel", "velloc-cavrel-1.0", true, true, false};
    case VornPolishModelChoice::appleIntelligence:
      return {"none", "apple-intelligence", false, false, false};
    case VornPolishModelChoice::rules:
      return {"off", "rules", false, false, false};
  }
  return {"off", "rules", false, false, false};
}

}  // namespace

QString toString(VornPolishModelChoice choice) { return QString::fromLatin1(row(choice).rawValue); }

std::optional<VornPolishModelChoice> fromString(const QString& rawValue) {
  for (const auto choice : allCases) {
    if (toString(choice) == rawValue) return choice;
  }
  return std::nullopt;
}

QString commandLineID(VornPolishModelChoice choice) { return QString::fromLatin1(row(choice).commandLineID); }

std::optional<VornPolishModelChoice> fromCommandLineID(const QString& identifier) {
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
