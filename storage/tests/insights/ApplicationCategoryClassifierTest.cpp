/*
 * Checks which category a dictation gets from the identifier and the name of the application it
 * went to. Both tests are tables of rows passed to one shared loop, which calls the classifier and
 * compares the result. The first table settles precedence and exact matching, the second the
 * identifiers met on Linux desktops.
 */
#include <gtest/gtest.h>

#include "pellumar/storage/insights/ApplicationCategoryClassifier.h"

namespace pellumar::storage {
namespace {

using ApplicationCategoryClassifier::category;

// Identifier and name are optional because an absent value and an empty one are different inputs,
// and the tables use both.
struct Case {
  const char* what;
  std::optional<QString> identifier;
  std::optional<QString> name;
  DictationCategory expected;
};

// The result holds a value even for "", which is how a row passes an empty name instead of a
// missing one.
std::optional<QString> text(const char* value) { return QString::fromUtf8(value); }
// Default construction leaves the optional without a value, so this stands for an identifier or
// name that was not given.
const std::optional<QString> none;

void check(const std::vector<Case>& cases) {
  // Rows of both tables fail at this same line, so the streamed label is what tells them apart.
  // EXPECT lets the later rows run after a mismatch.
  for (const Case& c : cases) EXPECT_EQ(category(c.identifier, c.name), c.expected) << c.what;
}

// In the order the categories are tried: an earlier row wins, even on the name alone.
TEST(ApplicationCategoryClassifierTest, RowsAreTriedInOrder) {
  // A category matches on the identifier or on the name, and the first match in the order ends the
  // search. With com.apple.mail and the name Pages, documents matches by name before email is
  // tried, so the mail identifier does not count. The name Mail likewise beats a notes identifier,
  // as email comes before notes. Letter case is ignored, but the rest must match in full:
  // com.apple.mail.beta and " Mail" both fall through to other, as does a row with neither value.
  check({
      {"mail id, unlisted name", text("com.apple.mail"), text("Post"), DictationCategory::email},
      {"mail id in capitals", text("COM.APPLE.MAIL"), none, DictationCategory::email},
      {"mail id in mixed case", text("Com.Apple.Mail"), none, DictationCategory::email},
      {"mail id named Pages", text("com.apple.mail"), text("Pages"), DictationCategory::documents},
      {"a name of Mail in any case", text("org.example.unknown"), text("mAIL"), DictationCategory::email},
      {"a mail name with a notes id", text("com.apple.notes"), text("Mail"), DictationCategory::email},
      {"word named Slack", text("com.microsoft.word"), text("Slack"), DictationCategory::documents},
      {"a suffixed id", text("com.apple.mail.beta"), none, DictationCategory::other},
      {"a name with a leading space", none, text(" Mail"), DictationCategory::other},
      {"a name with a trailing space", none, text("Mail "), DictationCategory::other},
      {"nothing", none, none, DictationCategory::other},
      {"an empty name, unlisted id", text("org.example.unknown"), text(""), DictationCategory::other},
      {"terminal id", text("com.apple.terminal"), none, DictationCategory::development},
      {"terminal name", none, text("Terminal"), DictationCategory::development},
      {"spark by name", text("org.example.unknown"), text("Spark"), DictationCategory::email},
      {"signal by name", text("org.example.unknown"), text("Signal"), DictationCategory::personalMessages},
      {"signal named, word id", text("com.microsoft.word"), text("Signal"), DictationCategory::documents},
      {"chatgpt", text("com.openai.chatgpt"), none, DictationCategory::aiPrompts},
      {"slack app", text("com.tinyspeck.slackmacgap"), none, DictationCategory::workMessages},
  });
}

// On this desktop the identifier is the desktop id or the window class.
TEST(ApplicationCategoryClassifierTest, LinuxDesktopIdsAndWindowClasses) {
  // Most rows give no name, so the identifier alone must decide. One application can report
  // several identifiers, and they must agree: thunderbird and org.mozilla.Thunderbird are both
  // email, and foot, footclient and the long desktop id are all development. The capitals are kept
  // as the desktop reports them.
  check({
      {"Thunderbird's class", text("thunderbird"), none, DictationCategory::email},
      {"Thunderbird's desktop id", text("org.mozilla.Thunderbird"), none, DictationCategory::email},
      {"Evolution", text("org.gnome.Evolution"), none, DictationCategory::email},
      {"GNOME Text Editor", text("org.gnome.TextEditor"), text("Text Editor"), DictationCategory::documents},
      {"LibreOffice Writer", text("libreoffice-writer"), none, DictationCategory::documents},
      {"Slack's flatpak", text("com.slack.Slack"), none, DictationCategory::workMessages},
      {"Telegram's class", text("TelegramDesktop"), none, DictationCategory::personalMessages},
      {"Discord's flatpak", text("com.discordapp.Discord"), none, DictationCategory::personalMessages},
      {"Obsidian's flatpak", text("md.obsidian.Obsidian"), none, DictationCategory::notes},
      {"VS Code's class", text("Code"), none, DictationCategory::development},
      {"GNOME Terminal", text("gnome-terminal-server"), none, DictationCategory::development},
      {"Konsole", text("org.kde.konsole"), none, DictationCategory::development},
      // The editors and terminals of the desktops Pellumar is walked on: Xfce's Mousepad, KDE's
      // Kate, and sway's foot, as their window class or Wayland application id reads.
      {"Mousepad's class", text("Mousepad"), none, DictationCategory::documents},
      {"Mousepad's desktop id", text("org.xfce.mousepad"), none, DictationCategory::documents},
      {"Kate", text("org.kde.kate"), none, DictationCategory::documents},
      {"foot's application id", text("foot"), none, DictationCategory::development},
      {"foot's desktop id", text("org.codeberg.dnkl.foot"), none, DictationCategory::development},
      {"foot's client", text("footclient"), none, DictationCategory::development},
      {"Xfce's terminal by desktop id", text("xfce4-terminal"), none, DictationCategory::development},
      {"an unknown class", text("xeyes"), none, DictationCategory::other},
  });
}

}  // namespace
}  // namespace pellumar::storage
