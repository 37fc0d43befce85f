#include "shell/settings/LiveSettings.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "pellumar/platform/settings/JsonFileSettingsStore.h"
#include "pellumar/testing/WaitFor.h"

namespace pellumar::app {
namespace {

using pellumar::testing::waitUntil;

const QString languageKey = QStringLiteral("Pellumar.language");
const QString otherKey = QStringLiteral("Pellumar.other");
// A value of its own that only the test writes, to show when a round of reading has passed.
const QString markKey = QStringLiteral("Pellumar.mark");

// The settings file of a running application, and another writer of the same file.
struct LiveSettingsRig {
  LiveSettingsRig() {
    running.setObject(languageKey, QStringLiteral("en"));
    // The running application's file holds its value before the other writer starts: a write
    // still queued here would land over the edits below.
    running.waitUntilWritten();
    LiveSettings::Reaction language;
    language.read = [this] { return running.object(languageKey).value_or(QVariant()); };
    language.apply = [this] { ++applied; };
    LiveSettings::Reaction mark;
    mark.read = [this] { return running.object(markKey).value_or(QVariant()); };
    mark.apply = [this] { ++marks; };
    std::vector<LiveSettings::Reaction> reactions;
    reactions.push_back(std::move(language));
    reactions.push_back(std::move(mark));
    live = std::make_unique<LiveSettings>(QStringList{file}, std::move(reactions));
    live->start();
  }

  // Writes a new mark and waits until it is applied: the folder's changes reach the application in
  // the order they were made, so every change written before it has been read and applied by then.
  bool everyEarlierChangeRead() {
    const int before = marks;
    editor.setObject(markKey, before + 1);
    return waitUntil([&] { return marks > before; }, 30'000);
  }

  QTemporaryDir home;
  // The folder does not exist before the application starts watching it.
  QString file = home.filePath(QStringLiteral("config/Pellumar/com.pellumar.app.json"));
  platform::JsonFileSettingsStore running{file};
  platform::JsonFileSettingsStore editor{file};
  std::unique_ptr<LiveSettings> live;
  int applied = 0;
  int marks = 0;
};

TEST(LiveSettings, AnEditedValueAppliesOnceItsBurstOfWritesHasSettled) {
  LiveSettingsRig rig;
  ASSERT_TRUE(rig.live->isWatching());
  for (const char* language : {"de", "fr", "es"}) rig.editor.setObject(languageKey, QString::fromLatin1(language));
  ASSERT_TRUE(waitUntil([&] { return rig.applied > 0; }, 30'000));
  ASSERT_TRUE(rig.everyEarlierChangeRead());
  EXPECT_EQ(rig.applied, 1);
}

// The application's own writes of other keys, or of the value it already follows, change
// nothing it applies, so they never start a round of applying (and writing) again.
TEST(LiveSettings, WritesThatLeaveTheValueAsItWasApplyNothing) {
  LiveSettingsRig rig;
  rig.running.setObject(otherKey, 1);
  rig.running.setObject(languageKey, QStringLiteral("en"));
  rig.editor.setObject(otherKey, 2);
  ASSERT_TRUE(rig.everyEarlierChangeRead());
  EXPECT_EQ(rig.applied, 0);
}

}  // namespace
}  // namespace pellumar::app
