#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <map>
#include <optional>

#include "pellumar/core/trigger/HotKeyModifiers.h"
#include "pellumar/core/trigger/KeyboardLayoutLabels.h"

namespace pellumar {

// One keyboard shortcut: the position of the key (a virtual key code, independent of the
// layout), the modifiers that must be held, and the key's canonical label.
struct HotKeyConfiguration {
  quint32 keyCode = 0;
  HotKeyModifiers modifiers;
  QString keyLabel;

  static HotKeyConfiguration dictationDefault();
  static HotKeyConfiguration pasteLastDefault();
  static HotKeyConfiguration editSelectionDefault();
  static HotKeyConfiguration nextLanguageDefault();

  // At least one modifier and no unknown one, a key that has a label, and exactly that label.
  bool isValid() const;

  // The canonical label of every key that can be part of a shortcut; a key without one cannot.
  static const std::map<quint32, QString>& labelsByKeyCode();
  // Names that some keys show instead of their stored label, whatever the layout prints.
  static const std::map<quint32, QString>& specialKeyNames();

  static std::optional<QString> canonicalLabel(quint32 keyCode);
  // The text shown for a key: its name, "Space", what the layout prints on it, or the fallback.
  static QString displayLabel(quint32 keyCode, const QString& fallback, const KeyboardLayoutLabels* layout = nullptr);
  // The modifiers in the order Ctrl, Alt, Shift, Super, each followed by "+", then the key:
  // "Ctrl+Alt+Space". Only shown; the stored form is toJson().
  QString displayName(const KeyboardLayoutLabels* layout = nullptr) const;

  // The stored form: {"keyCode":49,"modifiers":6,"keyLabel":"Space"}, keys in this order.
  QByteArray toJson() const;
  // Nothing when the data is not a JSON object with all three keys of the right types.
  static std::optional<HotKeyConfiguration> fromJson(const QByteArray& data);

  friend bool operator==(const HotKeyConfiguration&, const HotKeyConfiguration&) = default;
};

}  // namespace pellumar
