/*
 * Describes a keyboard shortcut as a key code, a set of modifiers and a stored label, and converts
 * it to display text and to and from JSON. Key codes follow the macOS virtual key numbering (0 is
 * A, 49 is Space), while the displayed names are those of a desktop with Ctrl, Alt and Super keys.
 * Two tables keep these apart: one gives the label that is stored and validated, the other the
 * name that is shown. Decoding checks only the shape of the data, and isValid() judges the
 * combination.
 */
#include "pellumar/core/trigger/HotKeyConfiguration.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <limits>

namespace pellumar {

namespace {

// The label has to equal the entry for keyCode in labelsByKeyCode(), or the default would fail
// isValid().
HotKeyConfiguration withControlOption(quint32 keyCode, const char* label) {
  return {keyCode, HotKeyModifiers{HotKeyModifiers::control(), HotKeyModifiers::option()}, QString::fromUtf8(label)};
}

// A JSON number that is a whole number within [0, maximum].
std::optional<quint64> wholeNumber(const QJsonValue& value, quint64 maximum) {
  if (!value.isDouble()) return std::nullopt;
  const double number = value.toDouble();
  // 49 and 49.0 both pass, because JSON has one number type; 2.5 and -1 do not.
  if (!std::isfinite(number) || number < 0 || std::floor(number) != number) return std::nullopt;
  // Compared before the cast, since converting a double beyond the integer's range is undefined.
  // Both maximums in use, 2^32 - 1 and 2^53, are exact as doubles.
  if (number > static_cast<double>(maximum)) return std::nullopt;
  return static_cast<quint64>(number);
}

}  // namespace

HotKeyConfiguration HotKeyConfiguration::dictationDefault() { return withControlOption(49, "Space"); }
HotKeyConfiguration HotKeyConfiguration::pasteLastDefault() { return withControlOption(9, "V"); }
HotKeyConfiguration HotKeyConfiguration::editSelectionDefault() { return withControlOption(14, "E"); }
HotKeyConfiguration HotKeyConfiguration::nextLanguageDefault() { return withControlOption(37, "L"); }

// These labels are part of the stored form: changing one makes configurations saved with the old
// label fail isValid(). A label does not identify a key, as "1" belongs to both 18 (main row) and
// 83 (keypad); only the code does.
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
    // emplace keeps the first entry of a code and silently drops a later duplicate.
    for (const auto& [code, label] : entries) map.emplace(code, QString::fromUtf8(label));
    return map;
  }();
  return table;
}

// The table is built once and holds the untranslated source texts. displayLabel() translates them
// at each call, so the names follow a translator installed later. Each text must stay marked for
// translation under the same context that displayLabel() uses.
const std::map<quint32, QString>& HotKeyConfiguration::specialKeyNames() {
  static const std::map<quint32, QString> table = [] {
    // What keyboards and desktops here print on these keys. The stored labels keep their own
    // words ("Delete" is the key left of the backslash, "Forward Delete" the one beside Home).
    const std::pair<quint32, const char*> entries[] = {
        {36, QT_TRANSLATE_NOOP("HotKeyConfiguration", "Return")},
        {76, QT_TRANSLATE_NOOP("HotKeyConfiguration", "Enter")},
        {48, QT_TRANSLATE_NOOP("HotKeyConfiguration", "Tab")},
        {51, QT_TRANSLATE_NOOP("HotKeyConfiguration", "Backspace")},
        {117, QT_TRANSLATE_NOOP("HotKeyConfiguration", "Delete")},
        {53, QT_TRANSLATE_NOOP("HotKeyConfiguration", "Escape")},
        {115, QT_TRANSLATE_NOOP("HotKeyConfiguration", "Home")},
        {119, QT_TRANSLATE_NOOP("HotKeyConfiguration", "End")},
        {116, QT_TRANSLATE_NOOP("HotKeyConfiguration", "Page Up")},
        {121, QT_TRANSLATE_NOOP("HotKeyConfiguration", "Page Down")},
        {71, QT_TRANSLATE_NOOP("HotKeyConfiguration", "Clear")},
    };
    std::map<quint32, QString> map;
    for (const auto& [code, name] : entries) map.emplace(code, QString::fromUtf8(name));
    return map;
  }();
  return table;
}

bool HotKeyConfiguration::isValid() const {
  const auto raw = modifiers.rawValue();
  // At least one modifier bit must be set, and none above the lowest four: 0 and 16 both fail.
  if (raw < 1 || raw > 15) return false;
  const auto label = canonicalLabel(keyCode);
  // The label must match the code exactly: code 9 with "V" passes, code 9 with "v" or "B" does
  // not, and a code outside the table, such as 10, never does.
  return label && *label == keyLabel;
}

std::optional<QString> HotKeyConfiguration::canonicalLabel(quint32 keyCode) {
  const auto& table = labelsByKeyCode();
  const auto found = table.find(keyCode);
  if (found == table.end()) return std::nullopt;
  return found->second;
}

// The first source that knows the key wins: the special names, then Space, then the keyboard
// layout, then the fallback. For code 12 the fallback "Q" is shown only when layout is null or has
// no label for that key. Code 51 reads "Backspace" whatever the layout says.
QString HotKeyConfiguration::displayLabel(quint32 keyCode, const QString& fallback, const KeyboardLayoutLabels* layout) {
  const auto& names = specialKeyNames();
  if (const auto name = names.find(keyCode); name != names.end())
    return QCoreApplication::translate("HotKeyConfiguration", name->second.toUtf8().constData());
  if (keyCode == 49) return QCoreApplication::translate("HotKeyConfiguration", "Space");
  if (layout) {
    if (const auto label = layout->label(keyCode)) return *label;
  }
  return fallback;
}

// For the dictation default, control adds "Ctrl+", option adds "Alt+" and code 49 gives "Space",
// so the untranslated result is "Ctrl+Alt+Space".
QString HotKeyConfiguration::displayName(const KeyboardLayoutLabels* layout) const {
  // The order and the words of this desktop's keyboard settings: control, option, shift and
  // command are the Ctrl, Alt, Shift and Super keys here.
  QString shown;
  if (modifiers.contains(HotKeyModifiers::control())) shown += QCoreApplication::translate("HotKeyConfiguration", "Ctrl+");
  if (modifiers.contains(HotKeyModifiers::option())) shown += QCoreApplication::translate("HotKeyConfiguration", "Alt+");
  if (modifiers.contains(HotKeyModifiers::shift())) shown += QCoreApplication::translate("HotKeyConfiguration", "Shift+");
  if (modifiers.contains(HotKeyModifiers::command())) shown += QCoreApplication::translate("HotKeyConfiguration", "Super+");
  return shown + displayLabel(keyCode, keyLabel, layout);
}

QByteArray HotKeyConfiguration::toJson() const {
  // The keys are written in a fixed order (a JSON object from Qt would sort them), and "/" is
  // escaped the way the stored form has always had it.
  QByteArray label = QJsonDocument(QJsonArray{keyLabel}).toJson(QJsonDocument::Compact);
  // Qt writes only whole arrays or objects, so the label was wrapped in an array to get its
  // quoting and escaping. Dropping the first and last byte removes the brackets: for code 44,
  // ["/"] becomes "/" with its quotes, then "\/". A JSON parser reads that back as a plain slash.
  label = label.mid(1, label.size() - 2).replace("/", "\\/");
  return "{\"keyCode\":" + QByteArray::number(keyCode) + ",\"modifiers\":" + QByteArray::number(modifiers.rawValue()) +
         ",\"keyLabel\":" + label + "}";
}

// Fails on malformed data, a missing key or a value of the wrong type. It does not call isValid(),
// so a decoded configuration can still have no modifiers or a label that does not match its code.
std::optional<HotKeyConfiguration> HotKeyConfiguration::fromJson(const QByteArray& data) {
  QJsonParseError error{};
  const auto document = QJsonDocument::fromJson(data, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  const auto object = document.object();
  // The limit makes the later narrowing to quint32 lossless: 4294967296 is refused instead of
  // wrapping to 0, the code of A.
  const auto keyCode = wholeNumber(object.value(QStringLiteral("keyCode")), std::numeric_limits<quint32>::max());
  // JSON numbers are doubles: a raw modifier value is exact only up to 2^53.
  const auto modifiers = wholeNumber(object.value(QStringLiteral("modifiers")), quint64{1} << 53);
  const auto label = object.value(QStringLiteral("keyLabel"));
  if (!keyCode || !modifiers || !label.isString()) return std::nullopt;
  return HotKeyConfiguration{static_cast<quint32>(*keyCode), HotKeyModifiers(*modifiers), label.toString()};
}

}  // namespace pellumar
