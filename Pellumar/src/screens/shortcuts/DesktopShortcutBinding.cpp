/*
 * Spells a stored shortcut in the three notations that GNOME, sway and the GlobalShortcuts portal
 * read. One helper names the key for all of them; the forms differ in their modifier words and in
 * how the parts are joined. Each gives nothing when the key has no name here or the shortcut is
 * not valid, and each lists modifiers as control, option, shift, command, with the key last.
 */
#include "screens/shortcuts/DesktopShortcutBinding.h"

#include <QStringList>

namespace pellumar::app {

namespace desktopbinding {

// The X keysym name of a key by its stored label: what GNOME and sway both read.
std::optional<QString> keysymName(const QString& label) {
  // "A" becomes "a", since Shift is spelled as a modifier of its own. A letter outside ASCII, such
  // as "é", ends with no name, while "-" goes on to the table.
  if (label.size() == 1) {
    const QChar key = label.front();
    if (key.isLetterOrNumber() && key.unicode() < 0x80) return QString(key.toLower());
  }
  // "F5" and "F24" pass unchanged; "F25" is out of range and ends with no name. A lone "F" was
  // already taken as a letter.
  if (label.size() >= 2 && label.size() <= 3 && label.front() == QLatin1Char('F')) {
    bool number = false;
    const int n = label.mid(1).toInt(&number);
    if (number && n >= 1 && n <= 24) return label;
  }
  // The stored label stands left, the keysym right. The label "Delete" means the key that erases
  // backwards, hence BackSpace; the keysym Delete belongs to "Forward Delete".
  static const std::pair<const char*, const char*> names[] = {
      {"Space", "space"},   {"Return", "Return"}, {"Tab", "Tab"},         {"Escape", "Escape"},
      {"Delete", "BackSpace"}, {"Forward Delete", "Delete"}, {"Home", "Home"},     {"End", "End"},         {"Page Up", "Prior"},
      {"Page Down", "Next"}, {"-", "minus"},     {"=", "equal"},         {"+", "plus"},
      {",", "comma"},       {".", "period"},      {"/", "slash"},         {";", "semicolon"},
      {"'", "apostrophe"},  {"[", "bracketleft"}, {"]", "bracketright"}, {"\\", "backslash"},
      {"`", "grave"},
  };
  for (const auto& [shown, name] : names) {
    if (label == QLatin1String(shown)) return QString::fromLatin1(name);
  }
  return std::nullopt;
}

}  // namespace desktopbinding

// The parts are joined without a separator, as the angle brackets already set them apart: shift
// and command with F5 give <Shift><Super>F5.
std::optional<QString> DesktopShortcutBinding::gnomeAccelerator(const HotKeyConfiguration& shortcut) {
  const auto key = desktopbinding::keysymName(shortcut.keyLabel);
  if (!key || !shortcut.isValid()) return std::nullopt;
  QString accelerator;
  if (shortcut.modifiers.contains(HotKeyModifiers::control())) accelerator += QStringLiteral("<Control>");
  if (shortcut.modifiers.contains(HotKeyModifiers::option())) accelerator += QStringLiteral("<Alt>");
  if (shortcut.modifiers.contains(HotKeyModifiers::shift())) accelerator += QStringLiteral("<Shift>");
  if (shortcut.modifiers.contains(HotKeyModifiers::command())) accelerator += QStringLiteral("<Super>");
  return accelerator + *key;
}

std::optional<QString> DesktopShortcutBinding::swayBindsym(const HotKeyConfiguration& shortcut) {
  const auto key = desktopbinding::keysymName(shortcut.keyLabel);
  if (!key || !shortcut.isValid()) return std::nullopt;
  QStringList parts;
  if (shortcut.modifiers.contains(HotKeyModifiers::control())) parts << QStringLiteral("Ctrl");
  // In sway's configuration Mod1 is the Alt key, and Mod4, below, the logo key.
  if (shortcut.modifiers.contains(HotKeyModifiers::option())) parts << QStringLiteral("Mod1");
  if (shortcut.modifiers.contains(HotKeyModifiers::shift())) parts << QStringLiteral("Shift");
  if (shortcut.modifiers.contains(HotKeyModifiers::command())) parts << QStringLiteral("Mod4");
  parts << *key;
  return QStringLiteral("bindsym %1 exec %2").arg(parts.join(QLatin1Char('+')), toggleCommand);
}

std::optional<QString> DesktopShortcutBinding::portalTrigger(const HotKeyConfiguration& shortcut) {
  const auto key = desktopbinding::keysymName(shortcut.keyLabel);
  if (!key || !shortcut.isValid()) return std::nullopt;
  QStringList parts;
  if (shortcut.modifiers.contains(HotKeyModifiers::control())) parts << QStringLiteral("CTRL");
  if (shortcut.modifiers.contains(HotKeyModifiers::option())) parts << QStringLiteral("ALT");
  if (shortcut.modifiers.contains(HotKeyModifiers::shift())) parts << QStringLiteral("SHIFT");
  // The portal calls the command key LOGO: option and command with D give ALT+LOGO+d.
  if (shortcut.modifiers.contains(HotKeyModifiers::command())) parts << QStringLiteral("LOGO");
  parts << *key;
  return parts.join(QLatin1Char('+'));
}

}  // namespace pellumar::app
