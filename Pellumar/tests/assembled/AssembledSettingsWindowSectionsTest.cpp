// The settings window of the assembled application, opened on each of its sections as a user opens
// them after the first run: every section's page is built over the model the application gives it
// (no section is left as its bare frame) and finishes loading. When the run names a folder for
// pictures (PELLUMAR_SHOTS_OUT, with PELLUMAR_SHOTS_SUFFIX), each section is drawn there for a
// look by eye, in the window at the size the application opens it.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <optional>

#include "AssembledApplicationFixture.h"
#include "screens/settingswindow/SettingsSection.h"
#include "screens/settingswindow/SettingsWindowController.h"
#include "settingswindow/window/SettingsPageItems.h"
#include "support/ShotFolder.h"

// As in the application: the Dictation page and the first run's bar step draw with the overlay's
// items.
Q_IMPORT_QML_PLUGIN(Pellumar_OverlayPlugin)

namespace pellumar::app::assembled {
namespace {

using pellumar::app::testing::ShotFolder;

// Whether the page shows its content: it is a section's own page (not the frame a section without
// a page has), and each model it takes is there (a page without its model shows only its frame).
bool showsContent(const QQuickItem* page) {
  if (!page || QString::fromLatin1(page->metaObject()->className()).startsWith(QLatin1String("SectionPage"))) return false;
  for (const char* model : {"page", "formatting", "voiceProfile", "audioPage", "shortcuts"}) {
    const int index = page->metaObject()->indexOfProperty(model);
    if (index >= 0 && !page->metaObject()->property(index).read(page).value<QObject*>()) return false;
  }
  return true;
}

TEST_F(AssembledApplicationTest, EverySectionOfTheSettingsWindowShowsItsPage) {
  const QDateTime now = QDateTime::currentDateTimeUtc();
  {
    // A few days of use, so that the pages of dictation data have some to show.
    auto vault = openStore();
    ASSERT_TRUE(vault) << qPrintable(storage::describe(vault.error()));
    ASSERT_TRUE((*vault)->setInsightsHistoryCollectionEnabled(true, now.addDays(-30)));
    const struct {
      int daysAgo;
      const char* text;
    } saved[] = {{4, "The quarterly figures went out to the whole team this morning."},
                 {2, "Please move our meeting to Thursday afternoon."},
                 {1, "Remember to order more paper for the printer."},
                 {0, "Thanks for the quick reply, that works for me."}};
    for (const auto& s : saved) {
      ASSERT_NO_FATAL_FAILURE(saveInsertedDictation(**vault, now.addDays(-s.daysAgo).addSecs(-600), QString::fromLatin1(s.text),
                                                    [](storage::DictationDraft& draft) {
                                                      draft.targetBundleID = QStringLiteral("org.gnome.TextEditor");
                                                      draft.targetAppName = QStringLiteral("Text Editor");
                                                    }));
    }
  }
  ASSERT_NO_FATAL_FAILURE(launch());
  SettingsWindowController* settings = showSettingsPages();
  ASSERT_NE(settings, nullptr) << "the settings window never showed";
  QQuickWindow* window = settings->window();

  std::optional<ShotFolder> shots;
  if (const QString folder = qEnvironmentVariable("PELLUMAR_SHOTS_OUT"); !folder.isEmpty())
    shots.emplace(folder, qEnvironmentVariable("PELLUMAR_SHOTS_SUFFIX"));
  for (const SettingsSection section : SettingsSections::allCases) {
    const QString name = SettingsSections::toString(section);
    SCOPED_TRACE(name.toStdString());
    settings->openSection(name);
    EXPECT_TRUE(waitUntil([&] { return showsContent(pellumar::app::testing::pageFor(window, name)) && ShotFolder::finishedLoading(window); },
                          longWaitMs))
        << "the section shows only its frame, or never finishes loading";
    // The page's entrance (a fade and a short rise) ends before the picture.
    if (shots) {
      EXPECT_TRUE(shots->save(window, QStringLiteral("section-") + name, 700));
    }
  }
  if (shots) {
    EXPECT_EQ(shots->exitCode(), 0) << "a picture was not written, or QML warned";
  }
}

}  // namespace
}  // namespace pellumar::app::assembled
