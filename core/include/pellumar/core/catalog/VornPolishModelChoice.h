#pragma once

#include <QString>
#include <array>
#include <optional>

namespace pellumar {

// Which text model, if any, cleans and formats a transcript after recognition.
enum class VornPolishModelChoice {
  vornPolishV22,
  vornPolishV22Lite,
  vornPolishV32,
  qwen3_1_7b,
  qwen35_2b,
  vellocOndrel,
  vellocCavrel,
  // The operating system's own language model, where it has one ("System model").
  systemModel,
  rules,
};

namespace VornPolishModelChoices {

inline constexpr std::array<VornPolishModelChoice, 9> allCases{
    VornPolishModelChoice::vornPolishV22,     VornPolishModelChoice::vornPolishV22Lite,
    VornPolishModelChoice::vornPolishV32,     VornPolishModelChoice::qwen3_1_7b,
    VornPolishModelChoice::qwen35_2b,         VornPolishModelChoice::vellocOndrel,
    VornPolishModelChoice::vellocCavrel,      VornPolishModelChoice::systemModel,
    VornPolishModelChoice::rules};

// The stored raw value: the system model is stored as "none", rules only as "off".
QString toString(VornPolishModelChoice choice);
// Exact text only.
std::optional<VornPolishModelChoice> fromString(const QString& rawValue);

QString commandLineID(VornPolishModelChoice choice);
// The text is lower-cased before it is compared.
std::optional<VornPolishModelChoice> fromCommandLineID(const QString& identifier);

// A model that must be downloaded into the models folder.
bool isDownloadedModel(VornPolishModelChoice choice);
// A per-word formatting tagger rather than a generative text model.
bool isFormattingTagger(VornPolishModelChoice choice);
// Still read, stored and honoured, but offered only while it is the current choice.
bool isLegacy(VornPolishModelChoice choice);

}  // namespace VornPolishModelChoices

}  // namespace pellumar
