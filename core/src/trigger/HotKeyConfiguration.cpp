#include "pellumar/core/trigger/HotKeyConfiguration.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <cmath>
#include <limits>

namespace pellumar {

namespace {

HotKeyConfiguration withControlOption(quint32 keyCode, const char* label) {
  return {keyCode, HotKeyModifiers{HotKeyModifiers::control(), HotKeyModifiers::option()}, QString::fromUtf8(label)};
}

// A JSON number that is a whole number within [0, maximum].
std::optional<quint64> wholeNumber(const QJsonValue& value, quint64 maximum) {
  if (!value.isDouble()) return std::nullopt;
  const double number = value.toDouble();
  if (!std::isfinite(number) || number < 0 || std::floor(number) != number) return std::nullopt;
  if (number > static_cast<double>(maximum)) return std::nullopt;
  return static_cast<quint64>(number);
}

}  // namespace

HotKeyConfiguration HotKeyConfiguration::dictationDefault() { return withControlOption(49, "Space"); }
HotKeyConfiguration HotKeyConfiguration::pasteLastDefault() { return withControlOption(9, "V"); }
HotKeyConfiguration HotKeyConfiguration::editSelectionDefault() { return withControlOption(14, "E"); }
HotKeyConfiguration HotKeyConfiguration::nextLanguageDefault() { return withControlOption(37, "L"); }

const std::map<quint32, QString>& HotKeyConfiguration::labelsByKeyCode() {
  static const std::map<quint32, QString> table = [] {
    const std::pair<quint32, const char*> entries[] = {
        // letters
        {0, "A"}, {1, "S"}, {2, "D"}, {3, "F"}, {4, "H"}, {5, "G"}, {6, "Z"}, {7, "X"}, {8, "C"}, {9, "V"},
        {11, "B"}, {12, "Q"}, {13, "W"}, {14, "E"}, {15, "R"}, {16, "Y"}, {17, "T"}, {31, "O"}, {32, "U"},
        {34, "I"}, {35, "P"}, {37, "L"}, {38, "J"}, {40, "K"}, {45, "N"}, {46, "M"},
        // digits of the main row
        {18, "1"}, {19, "2"}, {20, "3"}, {21, "4"}, {22, "6"}, {23, "5"}, {25, "9"}, {26, "7"}, {28, "8"}, {29, "0"},
        // punctuation
        {24, "="}, {27, "-"}, {30, "]"}, {33, "["}, {39, "'"}, {41, ";"}, {42, "\\"}, {43, ","}, {44, "/"},
        {47, "."}, {50, "`"},
        // named keys
        {36, "Return"}, {48, "Tab"}, {49, "Space"}, {51, "Delete"}, {53, "Escape"},
        // keypad
        {65, "."}, {67, "*"}, {69, "+"}, {71, "Clear"}, {75, "/"}, {76, "Enter"}, {78, "-"}, {81, "="},
        {82, "0"}, {83, "1"}, {84, "2"}, {85, "3"}, {86, "4"}, {87, "5"}, {88, "6"}, {89, "7"}, {91, "8"}, {92, "9"},
        // function keys
        {122, "F1"}, {120, "F2"}, {99, "F3"}, {118, "F4"}, {96, "F5"}, {97, "F6"}, {98, "F7"}, {100, "F8"},
        {101, "F9"}, {109, "F10"}, {103, "F11"}, {111, "F12"},
        // navigation
        {115, "Home"}, {116, "Page Up"}, {117, "Forward Delete"}, {119, "End"}, {121, "Page Down"},
        {123, "\u2190"}, {124, "\u2192"}, {125, "\u2193"}, {126, "\u2191"},
    };
    std::map<quint32, QString> map;
    for (const auto& [code, label] : entries) map.emplace(code, QString::fromUtf8(label));
    return map;
  }();
  return table;
}

const std::map<quint32, QString>& HotKeyConfiguration::specialKeySymbols() {
  static const std::map<quint32, QString> table = [] {
    const std::pair<quint32, const char*> entries[] = {
        {36, "\u21A9"}, {76, "\u2324"}, {48, "\u21E5"}, {51, "\u232B"}, {117, "\u2326"}, {53, "\u238B"},
        {115, "\u2196"}, {119, "\u2198"}, {116, "\u21DE"}, {121, "\u21DF"}, {71, "\u2327"},
    };
    std::map<quint32, QString> map;
    for (const auto& [code, symbol] : entries) map.emplace(code, QString::fromUtf8(symbol));
    return map;
  }();
  return table;
}

bool HotKeyConfiguration::isValid() const {
  const auto raw = modifiers.rawValue();
  if (raw < 1 || raw > 15) return false;
  const auto label = canonicalLabel(keyCode);
  return label && *label == keyLabel;
}

std::optional<QString> HotKeyConfiguration::canonicalLabel(quint32 keyCode) {
  const auto& table = labelsByKeyCode();
  const auto found = table.find(keyCode);
  if (found == table.end()) return std::nullopt;
  return found->second;
}

QString HotKeyConfiguration::displayLabel(quint32 keyCode, const QString& fallback, const KeyboardLayoutLabels* layout) {
  const auto& symbols = specialKeySymbols();
  if (const auto symbol = symbols.find(keyCode); symbol != symbols.end()) return symbol->second;
  if (keyCode == 49) return QCoreApplication::translate("HotKeyConfiguration", "Space");
  if (layout) {
    if (const auto label = layout->label(keyCode)) return *label;
  }
  return fallback;
}

QString HotKeyConfiguration::displayName(const KeyboardLayoutLabels* layout) const {
  QStringList parts;
  if (modifiers.contains(HotKeyModifiers::control())) parts << QStringLiteral("\u2303");
  if (modifiers.contains(HotKeyModifiers::option())) parts << QStringLiteral("\u2325");
  if (modifiers.contains(HotKeyModifiers::shift())) parts << QStringLiteral("\u21E7");
  if (modifiers.contains(HotKeyModifiers::command())) parts << QStringLiteral("\u2318");
  parts << displayLabel(keyCode, keyLabel, layout);
  return parts.join(QLatin1Char(' '));
}

QByteArray HotKeyConfiguration::toJson() const {
  // The keys are written in a fixed order (a JSON object from Qt would sort them), and "/" is
  // escaped the way the stored form has always had it.
  QByteArray label = QJsonDocument(QJsonArray{keyLabel}).toJson(QJsonDocument::Compact);
  label = label.mid(1, label.size() - 2).replace("/", "\\/");
  return "{\"keyCode\":" + QByteArray::number(keyCode) + ",\"modifiers\":" + QByteArray::number(modifiers.rawValue()) +
         ",\"keyLabel\":" + label + "}";
}

std::optional<HotKeyConfiguration> HotKeyConfiguration::fromJson(const QByteArray& data) {
  QJsonParseError error{};
  const auto document = QJsonDocument::fromJson(data, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  const auto object = document.object();
  const auto keyCode = wholeNumber(object.value(QStringLiteral("keyCode")), std::numeric_limits<quint32>::max());
  // JSON numbers are doubles: a raw modifier value is exact only up to 2^53.
  const auto modifiers = wholeNumber(object.value(QStringLiteral("modifiers")), quint64{1} << 53);
  const auto label = object.value(QStringLiteral("keyLabel"));
  if (!keyCode || !modifiers || !label.isString()) return std::nullopt;
  return HotKeyConfiguration{static_cast<quint32>(*keyCode), HotKeyModifiers(*modifiers), label.toString()};
}

}  // namespace pellumar
