/*
 * Checks how the focused field and the program around it decide what kind of text is being
 * dictated. DictationHostKinds turns an identifier or window class into a host kind, and the
 * classifier weighs that kind against the traits of the field and the text before the caret.
 * Strong signs in the field win over the host, and the host decides only when the field says
 * nothing against it. The last prompt line, tested separately, explains the cases that look for an
 * agent's input marker.
 */
#include <gtest/gtest.h>

#include "pellumar/core/insertion/DictationDestinationClassifier.h"
#include "pellumar/core/insertion/FocusedFieldSnapshot.h"

namespace pellumar {
namespace {

using Destination = DictationDestination;
using Host = DictationHostKind;

TEST(DictationHostKindTest, IdentifiersAndWindowClassesNameTheirKind) {
  // Bundle identifiers match in any case, and the com.jetbrains. row shows a whole family matched
  // by its beginning. A window class that merely starts with a known name must not match:
  // codeblocks is not Code.
  const struct {
    std::optional<QString> identifier;
    Host kind;
  } cases[] = {
      {std::nullopt, Host::other},
      {QStringLiteral("COM.APPLE.TERMINAL"), Host::terminal},
      {QStringLiteral("com.mitchellh.ghostty"), Host::terminal},
      {QStringLiteral("com.jetbrains.anything-at-all"), Host::codeEditor},
      {QStringLiteral("com.openai.chat"), Host::agentApp},
      {QStringLiteral("org.mozilla.firefox"), Host::other},
      // X11 WM_CLASS names are matched whole, in any case.
      {QStringLiteral("gnome-terminal-server"), Host::terminal},
      {QStringLiteral("XTerm"), Host::terminal},
      {QStringLiteral("kitty"), Host::terminal},
      {QStringLiteral("Code"), Host::codeEditor},
      {QStringLiteral("jetbrains-pycharm"), Host::codeEditor},
      {QStringLiteral("Claude"), Host::agentApp},
      {QStringLiteral("codeblocks"), Host::other},
      {QStringLiteral("stellarium"), Host::other},
      {QStringLiteral("firefox"), Host::other},
  };
  for (const auto& c : cases) {
    // The identifier is optional, so the message needs a substitute text for the row without one.
    EXPECT_EQ(DictationHostKinds::kind(c.identifier), c.kind) << c.identifier.value_or(QStringLiteral("<none>")).toStdString();
  }
}

// Builds the traits from positional arguments. The first four share one type, so swapping two of
// them still compiles and quietly tests something else; keep the order role, subrole, role
// description, placeholder.
FocusedFieldTraits traits(std::optional<QString> role, std::optional<QString> subrole,
                          std::optional<QString> roleDescription, std::optional<QString> placeholder,
                          QStringList classes, QString before) {
  return FocusedFieldTraits{std::move(role), std::move(subrole), std::move(roleDescription), std::move(placeholder),
                            std::move(classes), std::move(before)};
}

TEST(DictationDestinationClassifierTest, FieldSignsOutrankTheHostInRuleOrder) {
  // One nullopt constant converts to each optional trait, which keeps the rows short. An empty
  // pair of braces in the last two places means no classes and no text before the caret.
  const auto none = std::nullopt;
  const QString textField = QStringLiteral("AXTextField");
  const QString textArea = QStringLiteral("AXTextArea");
  const QString search = QStringLiteral("AXSearchField");
  // Several rows carry two signs that disagree, and these fix the rule order. A field described as
  // a terminal, in a terminal host, still becomes an agent prompt when its last line holds the box
  // marker. Likewise a search subrole or a placeholder turns a terminal field into prose. When a
  // rule is added or moved, look first for the rows where its sign meets another one.
  const struct {
    const char* what;
    // A bare quote sign is ambiguous, since mail quotes and shells use it too. It counts as an
    // agent prompt only with a drawn box close above: one empty line between them passes, while
    // the three lines a, b and c between them do not.
    FocusedFieldTraits field;
    // A text area in an editor host is code, but with an unrelated class such as x-cm-y it falls
    // back to prose. An unknown class therefore counts as evidence against the host's own text
    // surface, in terminals as well.
    Host host;
    Destination expected;
  } cases[] = {
      {"nothing known follows the terminal host", FocusedFieldSnapshot::empty().traits, Host::terminal, Destination::terminal},
      {"nothing known follows the editor host", FocusedFieldSnapshot::empty().traits, Host::codeEditor, Destination::codeEditor},
      {"nothing known follows the agent host", FocusedFieldSnapshot::empty().traits, Host::agentApp, Destination::agentPrompt},
      {"nothing known elsewhere is prose", FocusedFieldSnapshot::empty().traits, Host::other, Destination::prose},
      {"xterm class in any host", traits(textArea, none, none, none, {QStringLiteral("XTerm-helper-textarea")}, {}), Host::other, Destination::terminal},
      {"cm- class in any host", traits(textArea, none, none, none, {QStringLiteral("cm-content")}, {}), Host::other, Destination::codeEditor},
      {"class merely containing cm- is not CodeMirror", traits(textArea, none, none, none, {QStringLiteral("x-cm-y")}, {}), Host::codeEditor, Destination::prose},
      {"role description terminal", traits(textArea, none, QStringLiteral("Terminal"), none, {}, {}), Host::other, Destination::terminal},
      {"role description source editor", traits(textArea, none, QStringLiteral("source editor"), none, {}, {}), Host::other, Destination::codeEditor},
      {"agent box line in a terminal", traits(textArea, none, QStringLiteral("terminal"), none, {}, QStringLiteral("$ claude\n\u2502 > fix the")), Host::terminal, Destination::agentPrompt},
      {"agent marker after spaces", traits(textArea, none, none, none, {}, QStringLiteral("\t \u203A ")), Host::terminal, Destination::agentPrompt},
      {"quote under a drawn box", traits(textArea, none, none, none, {}, QStringLiteral("\u256D\u2500\u2500\u2500\u256E\n\n> ")), Host::terminal, Destination::agentPrompt},
      {"quote under a box five lines up", traits(textArea, none, none, none, {}, QStringLiteral("\u256D\u2500\u2500\na\nb\nc\n> ")), Host::terminal, Destination::terminal},
      {"quoted mail line without a box", traits(textArea, none, none, none, {}, QStringLiteral("On Monday Sam wrote:\n> hello")), Host::other, Destination::prose},
      {"CR LF does not start a new prompt line", traits(textArea, none, none, none, {}, QStringLiteral("\u2502 > a\r\nb")), Host::terminal, Destination::agentPrompt},
      {"a line after the marker line is not a prompt", traits(textArea, none, none, none, {}, QStringLiteral("\u2502 > a\nb")), Host::terminal, Destination::terminal},
      {"Ask Copilot placeholder in any host", traits(textField, none, none, QStringLiteral("Ask Copilot or type / for commands"), {}, {}), Host::other, Destination::agentPrompt},
      {"agent message field", traits(textArea, none, none, none, {}, {}), Host::agentApp, Destination::agentPrompt},
      {"agent search field", traits(textField, search, none, QStringLiteral("Search"), {}, {}), Host::agentApp, Destination::prose},
      {"editor text field is prose", traits(textField, none, none, none, {}, {}), Host::codeEditor, Destination::prose},
      {"editor text area is code", traits(textArea, none, none, none, {}, {}), Host::codeEditor, Destination::codeEditor},
      {"editor field with a placeholder", traits(textArea, none, none, QStringLiteral("Commit message"), {}, {}), Host::codeEditor, Destination::prose},
      {"terminal field with a placeholder", traits(textArea, none, QStringLiteral("text"), QStringLiteral("Find"), {}, {}), Host::terminal, Destination::prose},
      {"terminal search field", traits(textArea, search, none, none, {}, {}), Host::terminal, Destination::prose},
      {"terminal field with some class", traits(textArea, none, none, none, {QStringLiteral("input")}, {}), Host::terminal, Destination::prose},
      {"plain terminal field", traits(textArea, none, QStringLiteral("text"), none, {}, {}), Host::terminal, Destination::terminal},
  };
  // The label is the only thing that tells the rows apart in a failure message, so give each new
  // row its own.
  for (const auto& c : cases) {
    EXPECT_EQ(DictationDestinationClassifier::classify(c.field, c.host), c.expected) << c.what;
  }
}

TEST(DictationDestinationClassifierTest, TheLastPromptLineIsTheTextAfterTheLastLineFeed) {
  // Only a lone line feed ends a line; CR LF is kept inside it. This is why a marker line followed
  // by CR LF and b still reads as a prompt, while the same text with a plain line feed leaves only
  // b and follows the host.
  const struct {
    QString text;
    QString line;
  } cases[] = {
      {QString(), QString()},
      {QStringLiteral("one"), QStringLiteral("one")},
      {QStringLiteral("one\ntwo"), QStringLiteral("two")},
      {QStringLiteral("one\n"), QString()},
      {QStringLiteral("one\r\ntwo"), QStringLiteral("one\r\ntwo")},
  };
  for (const auto& c : cases) EXPECT_EQ(DictationDestinationClassifier::lastPromptLine(c.text), c.line);
}

TEST(DictationDestinationTest, RawValuesAreCaseSensitive) {
  EXPECT_EQ(DictationDestinations::fromString(QStringLiteral("prose")), Destination::prose);
  // A spelling that differs only in case gives no value at all, not a fallback destination.
  EXPECT_EQ(DictationDestinations::fromString(QStringLiteral("Prose")), std::nullopt);
}

}  // namespace
}  // namespace pellumar
