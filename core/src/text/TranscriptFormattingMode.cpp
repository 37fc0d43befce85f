/*
 * Translates a formatting mode into its raw name, its user-facing texts and the two separate
 * levels for instant refinement and intelligence, and folds such a pair of levels back into one
 * mode. Raw names and labels are independent: "smart" is shown as "Polished", so a label can be
 * reworded without touching the raw name.
 */
#include "pellumar/core/text/TranscriptFormattingMode.h"

#include <QCoreApplication>

#include "pellumar/core/base/EnumTable.h"

namespace pellumar::TranscriptFormattingModes {

namespace {

constexpr auto rawValues = makeEnumTable<TranscriptFormattingMode>({
    {TranscriptFormattingMode::off, "off"},
    {TranscriptFormattingMode::clean, "clean"},
    {TranscriptFormattingMode::smart, "smart"},
});

// The context string has to match the one in the translation catalogues; without a match Qt
// returns the source text.
QString tr(const char* text) { return QCoreApplication::translate("TranscriptFormattingMode", text); }

}  // namespace

QList<TranscriptFormattingMode> allCases() {
  return {TranscriptFormattingMode::off, TranscriptFormattingMode::clean, TranscriptFormattingMode::smart};
}

QString toString(TranscriptFormattingMode mode) { return rawValues.toString(mode); }

std::optional<TranscriptFormattingMode> fromString(const QString& rawValue) { return rawValues.fromString(rawValue); }

QString displayName(TranscriptFormattingMode mode) {
  switch (mode) {
    case TranscriptFormattingMode::off:
      return tr("Verbatim");
    case TranscriptFormattingMode::clean:
      return tr("Clean");
    case TranscriptFormattingMode::smart:
      return tr("Polished");
  }
  // Reached only by a value outside the enumerators. The switch has no default, which lets a
  // compiler warn when a new mode lacks a label.
  return {};
}

QString detail(TranscriptFormattingMode mode) {
  switch (mode) {
    case TranscriptFormattingMode::off:
      return tr("Your exact words, untouched.");
    case TranscriptFormattingMode::clean:
      return tr("Filter fillers and fix numbers.");
    case TranscriptFormattingMode::smart:
      // The polished rewrite runs on a text model on this computer; no text leaves it.
      return tr("Read like you wrote it. Polished on this computer.");
  }
  return {};
}

// Smart shares the clean level here, and its extra step shows only in vornIntelligenceMode.
InstantRefineMode instantRefineMode(TranscriptFormattingMode mode) {
  return mode == TranscriptFormattingMode::off ? InstantRefineMode::off : InstantRefineMode::clean;
}

VornIntelligenceMode vornIntelligenceMode(TranscriptFormattingMode mode) {
  return mode == TranscriptFormattingMode::smart ? VornIntelligenceMode::contextAware : VornIntelligenceMode::off;
}

// The intelligence level wins: format or contextAware gives smart even when instant refinement is
// off. Without either, each refinement level other than off becomes clean. A mode split by the two
// functions above comes back unchanged: smart gives clean and contextAware, which is smart again.
TranscriptFormattingMode from(InstantRefineMode instantRefine, std::optional<VornIntelligenceMode> vornIntelligence) {
  if (vornIntelligence == VornIntelligenceMode::format || vornIntelligence == VornIntelligenceMode::contextAware) {
    return TranscriptFormattingMode::smart;
  }
  return instantRefine == InstantRefineMode::off ? TranscriptFormattingMode::off : TranscriptFormattingMode::clean;
}

}  // namespace pellumar::TranscriptFormattingModes
