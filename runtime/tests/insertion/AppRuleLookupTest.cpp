// A per-application rule is chosen from the list of installed applications and looked up by the
// window in front: three of this system's own desktop entries (copied unchanged from
// /usr/share/applications), each of whose windows go by another name than the one chosen.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "pellumar/runtime/insertion/AppRuleLookup.h"

namespace pellumar {
namespace {

class AppRuleLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir().mkpath(data.filePath(QStringLiteral("applications"))));
    for (const char* name : {"debian-xterm.desktop", "debian-uxterm.desktop", "foot-server.desktop"}) {
      const QString from = QStringLiteral(PELLUMAR_DESKTOP_ENTRY_FIXTURES "/") + QLatin1String(name);
      ASSERT_TRUE(QFile::copy(from, data.filePath(QStringLiteral("applications/") + QLatin1String(name)))) << name;
    }
    applications = platform::makeDesktopApplications({data.path()}, platform::DesktopEntryReading::inBackgroundNow);
  }
  // The identity the settings record for the application the user picks by name.
  QString chosen(const QString& name) const {
    for (const auto& application : applications->installed()) {
      if (application.entry.name == name) return application.id;
    }
    ADD_FAILURE() << "not listed: " << name.toStdString();
    return {};
  }

  QTemporaryDir data;
  std::unique_ptr<platform::DesktopApplications> applications;
};

TEST_F(AppRuleLookupTest, ARuleChosenFromTheListAppliesToItsWindowsByClassOrProgram) {
  struct Case {
    const char* listedName;      // the entry's Name, as the picker shows it
    const char* recordedAs;      // what an earlier version recorded for it: the desktop id
    const char* windowName;      // the window's X11 class or Wayland program
  };
  const Case cases[] = {
      {"XTerm", "debian-xterm", "xterm"},          // the program under Wayland; the class is "XTerm"
      {"UXTerm", "debian-uxterm", "uxterm"},       // the program's name, in lower case
      {"Foot Server", "foot-server", "FOOT"},      // its windows are the program's, any case
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listedName);
    for (const QString& recorded : {chosen(QLatin1String(c.listedName)), QString::fromLatin1(c.recordedAs)}) {
      SCOPED_TRACE(recorded.toStdString());
      InsertionAppRules rules;
      rules.set({recorded, QLatin1String(c.listedName), InsertionMethod::type});
      EXPECT_EQ(appRuleMethod(rules, QString::fromLatin1(c.windowName), applications.get()), InsertionMethod::type);
      EXPECT_EQ(appRuleMethod(rules, QStringLiteral("Mousepad"), applications.get()), InsertionMethod::automatic)
          << "another application's window";
    }
  }
  // The X11 classes the entries write for their windows.
  InsertionAppRules legacy;
  legacy.set({QStringLiteral("debian-xterm"), QStringLiteral("XTerm"), InsertionMethod::paste});
  legacy.set({QStringLiteral("debian-uxterm"), QStringLiteral("UXTerm"), InsertionMethod::type});
  EXPECT_EQ(appRuleMethod(legacy, QStringLiteral("XTerm"), applications.get()), InsertionMethod::paste);
  EXPECT_EQ(appRuleMethod(legacy, QStringLiteral("UXTerm"), applications.get()), InsertionMethod::type);
}

TEST_F(AppRuleLookupTest, WithoutTheEntriesOnlyTheRecordedNameCounts) {
  InsertionAppRules rules;
  rules.set({QStringLiteral("debian-xterm"), QStringLiteral("XTerm"), InsertionMethod::type});
  EXPECT_EQ(appRuleMethod(rules, QStringLiteral("xterm"), nullptr), InsertionMethod::automatic);
  EXPECT_EQ(appRuleMethod(rules, QStringLiteral("Debian-XTerm"), nullptr), InsertionMethod::type);
  EXPECT_EQ(appRuleMethod(rules, std::nullopt, applications.get()), InsertionMethod::automatic);
  EXPECT_EQ(appRuleMethod(rules, QStringLiteral(" "), applications.get()), InsertionMethod::automatic);
}

}  // namespace
}  // namespace pellumar
