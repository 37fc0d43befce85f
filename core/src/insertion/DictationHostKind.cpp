#include "pellumar/core/insertion/DictationHostKind.h"

#include <array>

#include "insertion/HostIdentifiers.h"

namespace pellumar::DictationHostKinds {

namespace {

// Application identifiers, tested as prefixes of the lower-cased identifier.
constexpr std::array terminalPrefixes = {
    "com.apple.terminal", "com.googlecode.iterm2", "dev.warp.warp", "com.mitchellh.ghostty",
    "net.kovidgoyal.kitty", "org.alacritty", "io.alacritty", "com.github.wez.wezterm",
    "co.zeit.hyper", "com.cmuxterm", "com.raphaelamorim.rio", "org.tabby",
    // Desktop-file identifiers of Linux terminals (Wayland app ids, Flatpak ids).
    "org.gnome.terminal", "org.gnome.console", "org.gnome.ptyxis", "org.kde.konsole",
    "org.kde.yakuake", "com.gexperts.tilix", "org.wezfurlong.wezterm", "org.xfce.terminal",
};
constexpr std::array codeEditorPrefixes = {
    "com.microsoft.vscode", "com.todesktop.230313mzl4w4u92", "dev.zed.zed", "com.apple.dt.xcode",
    "com.jetbrains.", "com.sublimetext.", "com.panic.nova", "com.exafunction.windsurf",
    "com.google.antigravity", "com.vscodium",
    // WM_CLASS of the JetBrains IDEs ("jetbrains-idea", "jetbrains-pycharm", ...).
    "jetbrains-",
};
constexpr std::array agentAppPrefixes = {
    "com.t3tools.t3code", "com.anthropic.claudefordesktop", "com.openai.codex", "com.openai.chat",
    "ai.opencode.desktop",
};

// X11 WM_CLASS names (instance or class, lower-cased), matched whole.
constexpr std::array terminalClasses = {
    "xterm", "uxterm", "gnome-terminal", "gnome-terminal-server", "kgx", "ptyxis", "konsole",
    "yakuake", "xfce4-terminal", "terminator", "tilix", "alacritty", "kitty", "foot",
    "footclient", "st", "st-256color", "urxvt", "rxvt", "lxterminal", "mate-terminal",
    "qterminal", "sakura", "terminology", "guake", "tilda", "wezterm", "ghostty", "rio",
    "tabby", "hyper", "warp", "x-terminal-emulator",
};
constexpr std::array codeEditorClasses = {
    "code", "code-oss", "code - insiders", "vscodium", "codium", "cursor", "windsurf", "zed",
    "dev.zed.zed-preview", "sublime_text", "antigravity", "gvim", "emacs", "kate",
};
constexpr std::array agentAppClasses = {
    "claude", "chatgpt", "codex", "opencode", "t3code",
};

}  // namespace

DictationHostKind kind(const std::optional<QString>& identifier) {
  using HostIdentifiers::equalsAny;
  using HostIdentifiers::startsWithAny;
  if (!identifier) return DictationHostKind::other;
  const QString lowered = identifier->toLower();
  if (startsWithAny(lowered, terminalPrefixes) || equalsAny(lowered, terminalClasses)) {
    return DictationHostKind::terminal;
  }
  if (startsWithAny(lowered, codeEditorPrefixes) || equalsAny(lowered, codeEditorClasses)) {
    return DictationHostKind::codeEditor;
  }
  if (startsWithAny(lowered, agentAppPrefixes) || equalsAny(lowered, agentAppClasses)) {
    return DictationHostKind::agentApp;
  }
  return DictationHostKind::other;
}

}  // namespace pellumar::DictationHostKinds
