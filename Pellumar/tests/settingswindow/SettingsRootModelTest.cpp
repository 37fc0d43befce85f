/*
 * Exercises the settings window's root model without a window: which sections the sidebar lists,
 * how one gets opened, and how row heights and the badge are worked out. A section is opened by
 * direct selection, a posted notification, a home destination or a stored key read when the window
 * appears. The tests compare the resulting selection, in places also through the static
 * shownSectionName(), which needs no root to be asked.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <QVariantMap>

#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/fakes/FakeOneShotTimer.h"
#include "screens/settingswindow/SettingsRootModel.h"

namespace pellumar::app {
namespace {

// `root` is built from `store` and `notifications`, so both must be declared before it. The
// toast's fake timers are never advanced, so no time passes for it here.
struct RootFixture {
  InMemorySettingsStore store;
  SettingsNotifications notifications;
  SettingsRootModel root{store, notifications,
                         std::make_unique<ModelMismatchToast>(std::make_unique<platform::FakeOneShotTimer>(),
                                                              std::make_unique<platform::FakeOneShotTimer>())};
};

TEST(SettingsSections, TheSidebarListsThirteenSectionsByTheirTitles) {
  RootFixture fixture;
  QStringList names;
  QStringList icons;
  for (const QVariant& section : fixture.root.sections()) {
    names << section.toMap().value("name").toString();
    icons << section.toMap().value("pageIcon").toString();
  }
  EXPECT_EQ(names, (QStringList{"General", "Dictation", "Keyboard", "Transcribe", "Models", "Personalisation",
                                "Insertions", "Snippets", "History", "Insights", "Permissions", "Settings", "About"}));
  // About shows the help picture and General the general one; every other its own name's.
  EXPECT_EQ(icons, (QStringList{"general", "dictation", "keyboard", "transcribe", "models", "personalisation",
                                "insertions", "snippets", "history", "insights", "permissions", "settings", "help"}));
}

TEST(SettingsSections, EverySymbolHasADrawingOfTheDesignSystem) {
  for (SettingsSection section : SettingsSections::allCases) {
    EXPECT_FALSE(SettingsSections::symbol(section).isEmpty());
    // `circle` counts as no drawing here; a section that gets it fails with the name of its
    // symbol.
    EXPECT_NE(SettingsSections::drawnSymbol(section), QStringLiteral("circle")) << SettingsSections::symbol(section).toStdString();
  }
  EXPECT_EQ(SettingsSections::symbol(SettingsSection::home), "gearshape.fill");
  EXPECT_EQ(SettingsSections::drawnSymbol(SettingsSection::home), "gearshape");
  EXPECT_EQ(SettingsSections::symbol(SettingsSection::about), "info");
}

// Other case, a trailing space or a value that is not a string leaves the selection alone. The
// number 4 is the position of Models in the sidebar, and must not be taken as one.
TEST(SettingsRouting, TheNotificationOpensOnlyASectionNamedExactly) {
  struct Case {
    QVariant object;
    QString expected;
  };
  const std::vector<Case> cases{
      {QStringLiteral("Models"), "Models"},
      {QStringLiteral("models"), "Insights"},
      {QStringLiteral("Help"), "Insights"},
      {QStringLiteral("Models "), "Insights"},
      {QString(), "Insights"},
      {QVariant(4), "Insights"},
      {QVariant(), "Insights"},
      {QStringLiteral("Transcribe"), "Transcribe"},
  };
  for (const Case& routed : cases) {
    RootFixture fixture;
    // Starts away from General, the section of a fresh root, so that an ignored request differs
    // from a fall back to it.
    fixture.root.select("Insights");
    fixture.notifications.postShowSettingsSection(routed.object);
    EXPECT_EQ(fixture.root.selectionName(), routed.expected) << routed.object.toString().toStdString();
    EXPECT_EQ(SettingsRootModel::shownSectionName(), routed.expected);
  }
}

TEST(SettingsRouting, HomeDestinationsOpenTheirSectionsAndHistoryAlwaysItsDictationsTab) {
  const std::vector<std::pair<QString, QString>> cases{
      {"audio", "Dictation"}, {"models", "Models"},     {"history", "History"}, {"insights", "Insights"},
      {"shortcuts", "Keyboard"}, {"help", "Settings"}, {"nowhere", "General"},
  };
  for (const auto& [destination, section] : cases) {
    RootFixture fixture;
    // Stored beforehand, so that going to History has a tab to replace; the other destinations
    // must leave it at `audio`.
    fixture.store.setString(HistoryTabs::storageKey, "audio");
    fixture.root.navigate(destination);
    EXPECT_EQ(fixture.root.selectionName(), section) << destination.toStdString();
    EXPECT_EQ(fixture.root.historyTab(), destination == "history" ? "dictations" : "audio");
  }
}

TEST(SettingsRouting, TheOpenSectionKeyIsReadWhenTheWindowAppears) {
  RootFixture fixture;
  fixture.store.setString(SettingsRootModel::openSectionKey, "Permissions");
  // The key is already stored, but the selection does not follow it until the window appears.
  EXPECT_EQ(fixture.root.selectionName(), "General");
  fixture.root.windowAppeared();
  EXPECT_EQ(fixture.root.selectionName(), "Permissions");
  EXPECT_EQ(SettingsRootModel::shownSectionName(), "Permissions");
  // It is only ever read.
  EXPECT_EQ(fixture.store.stringValue(SettingsRootModel::openSectionKey), "Permissions");

  RootFixture wrongCase;
  wrongCase.store.setString(SettingsRootModel::openSectionKey, "permissions");
  // With General still selected, ignoring the name would look the same as resetting the selection.
  wrongCase.root.select("Snippets");
  wrongCase.root.windowAppeared();
  EXPECT_EQ(wrongCase.root.selectionName(), "Snippets");
}

TEST(SettingsRouting, SelectingTheSameSectionAnnouncesNothing) {
  RootFixture fixture;
  int changes = 0;
  QObject::connect(&fixture.root, &SettingsRootModel::selectionChanged, [&] { ++changes; });
  fixture.root.openModels();
  fixture.root.openModels();
  fixture.notifications.postShowSettingsSection(QStringLiteral("Models"));
  EXPECT_EQ(changes, 1);
  // Counted from 0: General, Dictation, Keyboard, Transcribe, Models.
  EXPECT_EQ(fixture.root.selectionIndex(), 4);
}

// The share is what the height leaves after the brand, 20 and 24, divided by the rows; below 34
// the floor takes over. A height of 400 gives 288 / 13, about 22, and a height of 0 a negative
// share, and both come out as 34.
TEST(SettingsSidebar, RowsShareTheHeightLeftButNeverShrinkBelow34) {
  struct Case {
    double sidebarHeight;
    double brandHeight;
    double rowHeight;
  };
  const std::vector<Case> cases{
      // (720 - 68 - 20 - 24) / 13
      {720, 68, 608.0 / 13},
      {640, 68, 528.0 / 13},
      // 34 * 13 + 24 + 20 + 68 = 554: exactly the smallest share.
      {554, 68, 34},
      {400, 68, 34},
      {0, 68, 34},
  };
  for (const Case& sidebar : cases) {
    EXPECT_DOUBLE_EQ(SettingsRootModel::rowHeight(sidebar.sidebarHeight, sidebar.brandHeight, 13), sidebar.rowHeight)
        << sidebar.sidebarHeight;
  }
}

TEST(SettingsSidebar, TheHistoryBadgeCountsRecoveryRecords) {
  RootFixture fixture;
  int changes = 0;
  QObject::connect(&fixture.root, &SettingsRootModel::recoveryCountChanged, [&] { ++changes; });
  fixture.root.setRecoveryCount(3);
  fixture.root.setRecoveryCount(3);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(SettingsRootModel::badgeText(3), "3");
  EXPECT_EQ(SettingsRootModel::badgeAccessibleName(3), "3 items in Recovery Inbox");
  // A negative count is not ignored but held as 0: the count was 3 before.
  fixture.root.setRecoveryCount(-2);
  EXPECT_EQ(fixture.root.recoveryCount(), 0);
}

}  // namespace
}  // namespace pellumar::app
