/*
 * Checks both directions of the Exec value of a desktop entry: argument() spells a program path so
 * that it can stand in the value, and arguments() splits a value back into words. Each direction
 * has a table of cases run as a parameterised suite, with nullopt for input that must be refused.
 * The first suite also feeds what argument() wrote to arguments(), so a change to the escaping on
 * one side has to be matched on the other.
 */
#include <gtest/gtest.h>

#include <optional>

#include "pellumar/platform/desktop/DesktopEntryExec.h"
#include "pellumar/testing/QtPrinters.h"

namespace pellumar::platform {
namespace {

// The name becomes the end of the gtest case name, so it must be unique within the table and hold
// only letters and digits.
struct HostileProgram {
  const char* name;
  const char16_t* program;
  // How Exec spells it; none: the path cannot be written into an Exec value.
  std::optional<const char16_t*> spelled;
};

class DesktopEntryExecArgument : public ::testing::TestWithParam<HostileProgram> {};

TEST_P(DesktopEntryExecArgument, SpellsEveryCharacterTheFormatGivesMeaningToOrRefusesThePath) {
  const HostileProgram& c = GetParam();
  const QString program = QString::fromUtf16(c.program);
  const auto spelled = DesktopEntryExec::argument(program);
  if (!c.spelled) {
    // The message is evaluated only when the expectation fails, which is when spelled holds a
    // value, so the dereference is valid.
    EXPECT_FALSE(spelled) << qPrintable(*spelled);
    return;
  }
  ASSERT_TRUE(spelled);
  EXPECT_EQ(*spelled, QString::fromUtf16(*c.spelled));
  // Beside a field code, as the entries we write use it, it still reads back as the one program.
  EXPECT_EQ(DesktopEntryExec::arguments(*spelled + QStringLiteral(" %F")), (QStringList{program, QStringLiteral("%F")}));
}

// Escaping happens in two layers: quoting puts a backslash before a double quote, backtick, dollar
// or backslash, then the entry's string format doubles every backslash. So $ ends up behind two
// backslashes, and a single backslash in the path becomes four. A percent sign is doubled but
// needs no quotes, while spaces, apostrophes and semicolons need quotes only. Control characters,
// line separators, a lone surrogate and an empty path are refused; a line break, for one, would
// end the value and begin a new key.
INSTANTIATE_TEST_SUITE_P(
    Paths, DesktopEntryExecArgument,
    ::testing::Values(
        HostileProgram{"plain", u"/opt/pellumar/bin/Pellumar", u"/opt/pellumar/bin/Pellumar"},
        HostileProgram{"spaces", u"/opt/my  apps/Pellumar", u"\"/opt/my  apps/Pellumar\""},
        HostileProgram{"doubleQuote", u"/opt/say \"hi\"/Pellumar", u"\"/opt/say \\\\\"hi\\\\\"/Pellumar\""},
        HostileProgram{"singleQuote", u"/opt/Ana's/Pellumar", u"\"/opt/Ana's/Pellumar\""},
        HostileProgram{"backtick", u"/opt/`id`/Pellumar", u"\"/opt/\\\\`id\\\\`/Pellumar\""},
        HostileProgram{"dollar", u"/opt/$HOME/Pellumar", u"\"/opt/\\\\$HOME/Pellumar\""},
        HostileProgram{"percent", u"/opt/100%/Pellumar", u"/opt/100%%/Pellumar"},
        HostileProgram{"fieldCodeLookalike", u"/opt/%F %u/Pellumar", u"\"/opt/%%F %%u/Pellumar\""},
        HostileProgram{"backslash", u"/opt/a\\b/Pellumar", u"\"/opt/a\\\\\\\\b/Pellumar\""},
        HostileProgram{"escapeLookalike", u"/opt/a\\n\\s/Pellumar", u"\"/opt/a\\\\\\\\n\\\\\\\\s/Pellumar\""},
        HostileProgram{"semicolon", u"/opt/a;b/Pellumar", u"\"/opt/a;b/Pellumar\""},
        HostileProgram{"equalsAndBrackets", u"/opt/[a]=b/Pellumar", u"/opt/[a]=b/Pellumar"},
        HostileProgram{"shellSpecials", u"/opt/a&b|c>d<e*f?g~h#i(j)/Pellumar", u"\"/opt/a&b|c>d<e*f?g~h#i(j)/Pellumar\""},
        HostileProgram{"nonAscii", u"/opt/Müller/日本語/Pellumar", u"/opt/Müller/日本語/Pellumar"},
        HostileProgram{"nonAsciiWithSpace", u"/home/zoë/Programme für mich/Pellumar", u"\"/home/zoë/Programme für mich/Pellumar\""},
        HostileProgram{"lineBreak", u"/opt/x\nExec=/bin/evil/Pellumar", std::nullopt},
        HostileProgram{"carriageReturn", u"/opt/x\rExec=/bin/evil/Pellumar", std::nullopt},
        HostileProgram{"tab", u"/opt/a\tb/Pellumar", std::nullopt},
        HostileProgram{"escapeCharacter", u"/opt/a\x1b[0m/Pellumar", std::nullopt},
        HostileProgram{"delete", u"/opt/a\x7f/Pellumar", std::nullopt},
        HostileProgram{"nextLine", u"/opt/a\x85/Pellumar", std::nullopt},
        HostileProgram{"lineSeparator", u"/opt/a\x2028/Pellumar", std::nullopt},
        HostileProgram{"paragraphSeparator", u"/opt/a\x2029/Pellumar", std::nullopt},
        HostileProgram{"loneSurrogate", u"/opt/a\xd800/Pellumar", std::nullopt},
        HostileProgram{"empty", u"", std::nullopt}),
    [](const ::testing::TestParamInfo<HostileProgram>& info) { return std::string(info.param.name); });

struct WrittenExec {
  const char* name;
  const char* value;
  std::optional<QStringList> arguments;
};

class DesktopEntryExecArguments : public ::testing::TestWithParam<WrittenExec> {};

// Optionals are compared whole: nullopt equals only nullopt, so refused values need no branch of
// their own.
TEST_P(DesktopEntryExecArguments, ReadAValueAsADesktopStartsIt) {
  const WrittenExec& c = GetParam();
  EXPECT_EQ(DesktopEntryExec::arguments(QString::fromUtf8(c.value)), c.arguments);
}

// The escapedInsideQuotes value is undone in two steps: the string format halves the backslashes,
// leaving "a\$b\"c\\d", then the quoting rules give the single word a$b"c\d. Field codes such as
// %F stay as words of their own, while %% turns into one percent sign. An empty value is refused
// and does not give an empty list.
INSTANTIATE_TEST_SUITE_P(
    Values, DesktopEntryExecArguments,
    ::testing::Values(
        WrittenExec{"words", "pellumar --quiet %F", QStringList{"pellumar", "--quiet", "%F"}},
        WrittenExec{"quoted", "\"/opt/my apps/Pellumar\" %U", QStringList{"/opt/my apps/Pellumar", "%U"}},
        WrittenExec{"escapedInsideQuotes", "\"a\\\\$b\\\\\"c\\\\\\\\d\"", QStringList{"a$b\"c\\d"}},
        WrittenExec{"literalPercent", "50%%off", QStringList{"50%off"}},
        WrittenExec{"unclosedQuote", "\"/opt/a b", std::nullopt},
        WrittenExec{"lineBreak", "/opt/a\nExec=/bin/evil", std::nullopt},
        WrittenExec{"carriageReturn", "/opt/a\rExec=/bin/evil", std::nullopt},
        WrittenExec{"empty", "", std::nullopt}),
    [](const ::testing::TestParamInfo<WrittenExec>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pellumar::platform
