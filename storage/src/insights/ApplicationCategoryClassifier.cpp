/*
 * Sorts an application into a dictation category by looking up its identifier and its name in a
 * fixed table. Both inputs are folded to one spelling first, then the rows are tried in order and
 * the first that lists either value wins. What no row lists, including an application with neither
 * value, is `other`.
 */
#include "pellumar/storage/insights/ApplicationCategoryClassifier.h"

#include <array>
#include <vector>

namespace pellumar::storage::ApplicationCategoryClassifier {

namespace {

// Entries have to be written in lower case, because they are compared as they stand with values
// that were already lowered; an entry with a capital letter could never match.
struct Row {
  DictationCategory category;
  std::vector<const char*> identifiers;
  std::vector<const char*> names;
};

// In the order the categories are tried. Beside each application's identifier on the Mac stand the
// desktop ids and window classes (lower-cased) this desktop reports for it or for its counterpart
// here: Thunderbird and Evolution beside Mail, GNOME's Text Editor beside TextEdit, and so on.
const std::array<Row, 7> rows{{
    {DictationCategory::documents,
     {"com.apple.textedit", "com.apple.iwork.pages", "com.microsoft.word", "org.libreoffice.script",
      "org.gnome.texteditor", "gnome-text-editor", "org.gnome.gedit", "gedit", "libreoffice-writer",
      "org.libreoffice.libreoffice", "libreoffice", "soffice", "abiword", "mousepad", "org.xfce.mousepad",
      "kate", "org.kde.kate", "kwrite", "org.kde.kwrite"},
     {"textedit", "pages", "microsoft word", "libreoffice", "text editor", "libreoffice writer"}},
    {DictationCategory::email,
     {"com.apple.mail", "com.microsoft.outlook", "com.readdle.smartemail-macos", "com.mimestream.mimestream",
      "io.canarymail.mac", "thunderbird", "org.mozilla.thunderbird", "thunderbird-esr", "org.gnome.evolution",
      "evolution", "org.gnome.geary", "geary", "org.kde.kmail2", "kmail", "mailspring"},
     {"mail", "outlook", "spark", "mimestream", "canary mail", "thunderbird", "evolution", "geary", "kmail"}},
    {DictationCategory::workMessages,
     {"com.tinyspeck.slackmacgap", "com.microsoft.teams2", "slack", "com.slack.slack", "teams-for-linux",
      "com.github.ismaelmartinez.teams_for_linux"},
     {"slack", "microsoft teams"}},
    {DictationCategory::personalMessages,
     {"com.apple.messages", "net.whatsapp.whatsapp", "org.whispersystems.signal-desktop", "ru.keepcoder.telegram",
      "com.hnc.discord", "signal", "signal-desktop", "org.signal.signal", "telegramdesktop", "org.telegram.desktop",
      "discord", "com.discordapp.discord"},
     {"messages", "whatsapp", "signal", "telegram", "discord", "telegram desktop"}},
    {DictationCategory::aiPrompts,
     {"com.openai.chat", "com.openai.chatgpt", "com.openai.codex", "com.anthropic.claudefordesktop",
      "ai.perplexity.mac"},
     {"chatgpt", "codex", "claude", "perplexity"}},
    {DictationCategory::notes,
     {"com.apple.notes", "notion.id", "md.obsidian", "net.shinyfrog.bear", "obsidian", "md.obsidian.obsidian",
      "org.gnome.notes", "bijiben"},
     {"notes", "notion", "obsidian", "bear"}},
    {DictationCategory::development,
     {"com.apple.dt.xcode", "com.microsoft.vscode", "com.todesktop.230313mzl4w4u92", "dev.zed.zed",
      "com.apple.terminal", "com.googlecode.iterm2", "code", "code-oss", "com.visualstudio.code", "cursor", "zed",
      "gnome-terminal-server", "org.gnome.terminal", "org.gnome.console", "kgx", "org.kde.konsole", "konsole",
      "xfce4-terminal", "xterm", "com.gexperts.tilix", "tilix", "alacritty", "kitty", "foot", "footclient",
      "org.codeberg.dnkl.foot"},
     {"xcode", "visual studio code", "cursor", "zed", "terminal", "iterm", "konsole"}},
}};

// Lowered by the locale-free mapping, and composed so that equivalent spellings are equal.
QString folded(const std::optional<QString>& value) {
  // A missing value folds to the empty string, which listed() refuses, so missing and empty input
  // are treated alike.
  if (!value) return {};
  return value->toLower().normalized(QString::NormalizationForm_C);
}

bool listed(const QString& value, const std::vector<const char*>& entries) {
  if (value.isEmpty()) return false;
  for (const char* entry : entries) {
    // Whole strings are compared, not prefixes: "code" is found, "code-insiders" is not.
    if (value == QLatin1String(entry)) return true;
  }
  return false;
}

}  // namespace

DictationCategory category(const std::optional<QString>& bundleIdentifier, const std::optional<QString>& appName) {
  const QString identifier = folded(bundleIdentifier);
  const QString name = folded(appName);
  for (const Row& row : rows) {
    // The row order outranks the kind of match. With identifier "slack" and name "Mail", the email
    // row comes before the work messages row and matches by name, so the answer is email. Moving a
    // row can therefore change the result for such mixed input.
    if (listed(identifier, row.identifiers) || listed(name, row.names)) return row.category;
  }
  return DictationCategory::other;
}

}  // namespace pellumar::storage::ApplicationCategoryClassifier
