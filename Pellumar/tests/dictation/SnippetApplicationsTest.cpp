// A snippet kept for an application is chosen from the Snippets page's list, which names it as its
// desktop entry does, and expands in the window in front, which goes by its X11 class or Wayland
// program: three of this system's own desktop entries (copied unchanged from
// /usr/share/applications), each of whose windows go by another name than the one chosen.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "dictation/support/DictationControllerRig.h"
#include "flow/dictation/target/SnippetApplications.h"
#include "pellumar/core/text/snippets/SnippetEngine.h"
#include "pellumar/core/text/snippets/SnippetPreferences.h"
#include "pellumar/testing/QtPrinters.h"
#include "screens/snippets/SnippetAppChoice.h"

namespace pellumar::app::testing {
namespace {

VoiceSnippet snippetFor(const QStringList& applications) {
  VoiceSnippet snippet;
  snippet.name = QStringLiteral("Signature");
  snippet.trigger = QStringLiteral("insert my signature");
  snippet.content = QStringLiteral("Best, Anna");
  snippet.appBundleIDs = applications;
  return snippet;
}

QString dictated(const QList<VoiceSnippet>& snippets, const QString& window) {
  return SnippetEngine::apply(QStringLiteral("Thanks. Insert my signature"), snippets, true, window).text;
}

class SnippetApplicationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir().mkpath(folder()));
    for (const char* name : {"debian-xterm.desktop", "debian-uxterm.desktop", "foot-server.desktop"}) {
      const QString from = QStringLiteral(PELLUMAR_DESKTOP_ENTRY_FIXTURES "/") + QLatin1String(name);
      ASSERT_TRUE(QFile::copy(from, folder() + u'/' + QLatin1String(name))) << name;
    }
    applications = platform::makeDesktopApplications({data.path()}, platform::DesktopEntryReading::inBackgroundNow);
  }
  QString folder() const { return data.filePath(QStringLiteral("applications")); }
  // What the Snippets page records for the application the user picks by name.
  QString chosen(const QString& name) const {
    for (const SnippetAppChoice& app : SnippetAppChoice::installed({folder()})) {
      if (app.name == name) return app.id;
    }
    ADD_FAILURE() << "not listed: " << name.toStdString();
    return {};
  }

  QTemporaryDir data;
  std::unique_ptr<platform::DesktopApplications> applications;
};

TEST_F(SnippetApplicationsTest, ASnippetKeptForAnApplicationExpandsInItsWindowsByClassOrProgram) {
  struct Case {
    const char* listedName;  // the entry's Name, as the Snippets page lists it
    const char* windowName;  // its window's X11 class or Wayland program
  };
  const Case cases[] = {
      {"XTerm", "xterm"},         // the program under Wayland; the class is "XTerm"
      {"UXTerm", "uxterm"},       // the program's name, in lower case
      {"Foot Server", "foot"},    // no class of its own: recorded by its desktop id
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listedName);
    const QList<VoiceSnippet> snippets{snippetFor({chosen(QLatin1String(c.listedName))})};
    const QString window = QString::fromLatin1(c.windowName);
    EXPECT_EQ(dictated(snippets, window), QStringLiteral("Thanks. Insert my signature")) << "exact names differ";

    const QStringList matched = SnippetApplications::matching(window, SnippetApplications::chosen(snippets), *applications);
    EXPECT_EQ(matched, snippets[0].appBundleIDs);
    const QList<VoiceSnippet> forWindow = SnippetApplications::forWindow(snippets, window, matched);
    EXPECT_EQ(dictated(forWindow, window), QStringLiteral("Thanks. Best, Anna"));
    EXPECT_EQ(dictated(forWindow, QStringLiteral("Mousepad")), QStringLiteral("Thanks. Insert my signature"))
        << "another application's window";
  }
}

TEST_F(SnippetApplicationsTest, OnlyTheSnippetsOfTheWindowsApplicationAreWidened) {
  const QList<VoiceSnippet> snippets{snippetFor({QStringLiteral("foot-server")}), snippetFor({QStringLiteral("XTerm")}),
                                     snippetFor({})};
  EXPECT_EQ(SnippetApplications::chosen(snippets), (QStringList{"foot-server", "XTerm"}));
  // A window already named as chosen matches as it is; a name of no entry, or none, matches nothing.
  EXPECT_EQ(SnippetApplications::matching(QStringLiteral("XTerm"), {"XTerm"}, *applications), QStringList());
  EXPECT_EQ(SnippetApplications::matching(QStringLiteral("Mousepad"), {"foot-server", "XTerm"}, *applications),
            QStringList());
  EXPECT_EQ(SnippetApplications::matching(QStringLiteral(" "), {"foot-server"}, *applications), QStringList());

  const QList<VoiceSnippet> widened = SnippetApplications::forWindow(snippets, QStringLiteral("FOOT"), {"foot-server"});
  EXPECT_EQ(widened[0].appBundleIDs, (QStringList{"foot-server", "FOOT"}));
  EXPECT_EQ(widened[1].appBundleIDs, QStringList{"XTerm"});
  EXPECT_EQ(widened[2].appBundleIDs, QStringList()) << "a snippet for every application stays so";
}

// The dictation asks once it knows the window in front, off the main thread, and its snippets
// expand there from the answer on.
TEST(SnippetApplicationsDictationTest, TheDictationInTheWindowOfAChosenApplicationTakesItsSnippets) {
  DictationControllerRig rig;
  ASSERT_TRUE(SnippetPreferences::save({snippetFor({QStringLiteral("foot-server")})}, rig.defaults));
  rig.hooks.frontmostApplication = [] {
    return std::optional<DictationTargetApplication>({std::nullopt, QStringLiteral("foot"), QStringLiteral("foot")});
  };
  rig.rebuildController();
  rig.startListening();

  ASSERT_EQ(rig.fields.applicationMatches.size(), 1u);
  EXPECT_EQ(rig.fields.applicationMatches[0].windowName, QStringLiteral("foot"));
  EXPECT_EQ(rig.fields.applicationMatches[0].chosen, QStringList{"foot-server"});
  rig.fields.applicationMatches[0].done({QStringLiteral("foot-server")});

  const ActiveDictationBehavior& behavior = rig.controller->activeDictationBehavior();
  EXPECT_EQ(dictated(behavior.snippets, *behavior.snippetBundleID), QStringLiteral("Thanks. Best, Anna"));
}

TEST(SnippetApplicationsDictationTest, WithoutASnippetKeptForAnApplicationNothingIsAsked) {
  DictationControllerRig rig;
  ASSERT_TRUE(SnippetPreferences::save({snippetFor({})}, rig.defaults));
  rig.hooks.frontmostApplication = [] {
    return std::optional<DictationTargetApplication>({std::nullopt, QStringLiteral("foot"), QStringLiteral("foot")});
  };
  rig.rebuildController();
  rig.startListening();
  EXPECT_TRUE(rig.fields.applicationMatches.empty());
}

}  // namespace
}  // namespace pellumar::app::testing
