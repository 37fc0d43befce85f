/*
 * Pins down how a finished text reaches an application: which insertion method automatic becomes
 * for an application id, and which restore delay and paste shortcut that id gets. The cases are
 * plain tables walked by one loop each, and the id is streamed into the failure message so that a
 * broken row can be found. Ids come in two shapes, dotted application ids and window class names,
 * and both go through the same calls. An absent id is an input of its own and must give an answer,
 * not a failure.
 */
#include <gtest/gtest.h>

#include "pellumar/core/insertion/InsertionHosts.h"
#include "pellumar/core/insertion/InsertionMethod.h"

namespace pellumar {
namespace {

struct ResolveCase {
  InsertionMethod method;
  // No value means that the application is not known. Automatic then falls back to paste, while an
  // explicit method is returned as it is.
  std::optional<QString> applicationId;
  InsertionMethod expected;
};

// Only automatic looks at the application. XTerm resolves to type under automatic but stays paste
// when paste was chosen, and com.vmware.fusion leaves copyOnly untouched.
TEST(InsertionMethod, ResolvesAutomaticByTheApplication) {
  // The near misses matter as much as the hits. COM.PARALLELS.DESKTOP types, so case is ignored,
  // but com.parallelsx pastes because a longer word that merely begins alike is another
  // application. In the same way XTerm types and xterminal-notes pastes.
  const std::vector<ResolveCase> cases = {
      {InsertionMethod::automatic, QStringLiteral("com.vmware.fusion"), InsertionMethod::type},
      {InsertionMethod::automatic, QStringLiteral("com.microsoft.rdc"), InsertionMethod::type},
      {InsertionMethod::automatic, QStringLiteral("COM.PARALLELS.DESKTOP"), InsertionMethod::type},
      {InsertionMethod::automatic, QStringLiteral("Remmina"), InsertionMethod::type},
      {InsertionMethod::automatic, QStringLiteral("XTerm"), InsertionMethod::type},
      {InsertionMethod::automatic, QStringLiteral("VirtualBox Machine"), InsertionMethod::type},
      {InsertionMethod::automatic, QStringLiteral("com.parallelsx"), InsertionMethod::paste},
      {InsertionMethod::automatic, QStringLiteral("anydesktop"), InsertionMethod::paste},
      {InsertionMethod::automatic, QStringLiteral("xterminal-notes"), InsertionMethod::paste},
      {InsertionMethod::automatic, QStringLiteral("gnome-terminal-server"), InsertionMethod::paste},
      {InsertionMethod::automatic, QStringLiteral("com.apple.textedit"), InsertionMethod::paste},
      {InsertionMethod::automatic, std::nullopt, InsertionMethod::paste},
      {InsertionMethod::copyOnly, QStringLiteral("com.vmware.fusion"), InsertionMethod::copyOnly},
      {InsertionMethod::paste, QStringLiteral("XTerm"), InsertionMethod::paste},
      {InsertionMethod::type, std::nullopt, InsertionMethod::type},
  };
  for (const auto& [method, id, expected] : cases) {
    EXPECT_EQ(InsertionMethods::resolved(method, id), expected) << id.value_or(QStringLiteral("(none)")).toStdString();
  }
}

// The strings must survive a round trip, and reading them back is strict about case: copyonly and
// Paste give no value instead of the nearest method.
TEST(InsertionMethod, RawValuesAreExact) {
  // Walking allCases means that a method added to that list is covered here without a new row.
  for (const auto method : InsertionMethods::allCases) {
    EXPECT_EQ(InsertionMethods::fromString(InsertionMethods::toString(method)), method);
  }
  EXPECT_EQ(InsertionMethods::fromString(QStringLiteral("copyonly")), std::nullopt);
  EXPECT_EQ(InsertionMethods::fromString(QStringLiteral("Paste")), std::nullopt);
  // Titles are separate from the raw strings, so a title can be reworded without changing what
  // fromString accepts.
  EXPECT_EQ(InsertionMethods::title(InsertionMethod::copyOnly), QStringLiteral("Copy only"));
  EXPECT_EQ(InsertionMethods::title(InsertionMethod::automatic), QStringLiteral("Auto"));
}

struct HostCase {
  std::optional<QString> applicationId;
  // Passed on to restoreDelay only; the paste shortcut depends on the id alone.
  bool electron;
  // Compared with exact equality, so a row needs the same literal that the code returns, not a
  // value computed to be near it.
  double delay;
  PasteShortcut shortcut;
};

TEST(InsertionHosts, DelaysAndPasteKeysByApplication) {
  // The longer delay has two ways in: the id names a listed application, or the electron flag is
  // set. firefox shows the second, with 0.4 when the flag is off and 1.0 when it is on, and an
  // absent id behaves the same way.
  const std::vector<HostCase> cases = {
      {QStringLiteral("com.google.Chrome.canary"), false, 1.0, PasteShortcut::controlV},
      {QStringLiteral("Google-chrome"), false, 1.0, PasteShortcut::controlV},
      {QStringLiteral("Brave-browser"), false, 1.0, PasteShortcut::controlV},
      {QStringLiteral("Code"), false, 1.0, PasteShortcut::controlV},
      {QStringLiteral("firefox"), false, 0.4, PasteShortcut::controlV},
      {QStringLiteral("firefox"), true, 1.0, PasteShortcut::controlV},
      {std::nullopt, false, 0.4, PasteShortcut::controlV},
      {std::nullopt, true, 1.0, PasteShortcut::controlV},
      {QStringLiteral("Gnome-terminal"), false, 0.4, PasteShortcut::controlShiftV},
      {QStringLiteral("konsole"), false, 0.4, PasteShortcut::controlShiftV},
      {QStringLiteral("Alacritty"), false, 0.4, PasteShortcut::controlShiftV},
      {QStringLiteral("kitty"), false, 0.4, PasteShortcut::controlShiftV},
      {QStringLiteral("XTerm"), false, 0.4, PasteShortcut::shiftInsert},
      // Every terminal DictationHostKinds knows, by window class or application id, gets the
      // terminal paste keys.
      {QStringLiteral("ghostty"), false, 0.4, PasteShortcut::controlShiftV},
      {QStringLiteral("Ptyxis"), false, 0.4, PasteShortcut::controlShiftV},
      {QStringLiteral("org.gnome.Ptyxis"), false, 0.4, PasteShortcut::controlShiftV},
      {QStringLiteral("Sakura"), false, 0.4, PasteShortcut::controlShiftV},
      {QStringLiteral("Guake"), false, 0.4, PasteShortcut::controlShiftV},
      {QStringLiteral("terminology"), false, 0.4, PasteShortcut::controlShiftV},
      {QStringLiteral("Tilda"), false, 0.4, PasteShortcut::controlShiftV},
      // Window classes are whole names: another application whose name starts like one is not it.
      {QStringLiteral("codex"), false, 0.4, PasteShortcut::controlV},
      {QStringLiteral("xterminal-notes"), false, 0.4, PasteShortcut::controlV},
      {QStringLiteral("Vivaldi-stable"), false, 1.0, PasteShortcut::controlV},
  };
  for (const auto& [id, electron, delay, shortcut] : cases) {
    const auto name = id.value_or(QStringLiteral("(none)")).toStdString();
    EXPECT_EQ(InsertionHosts::restoreDelay(id, electron), delay) << name;
    EXPECT_EQ(InsertionHosts::pasteShortcut(id), shortcut) << name;
  }
  // XTerm counts as a terminal although its paste shortcut is shiftInsert and not the
  // controlShiftV of the other terminals in the table.
  EXPECT_TRUE(InsertionHosts::isTerminal(QStringLiteral("XTerm")));
  EXPECT_FALSE(InsertionHosts::isTerminal(QStringLiteral("Google-chrome")));
  EXPECT_FALSE(InsertionHosts::isTerminal(std::nullopt));
  // Starts with the whole of kitty, so a prefix comparison would wrongly make it a terminal.
  EXPECT_FALSE(InsertionHosts::isTerminal(QStringLiteral("kittyhawk")));
  EXPECT_FALSE(InsertionHosts::prefersTyping(std::nullopt));
}

}  // namespace
}  // namespace pellumar
