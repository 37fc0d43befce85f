#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <unistd.h>

#include <algorithm>

#include "pellumar/testing/CaseEnvironment.h"
#include "flow/sound/DictationSoundPlayer.h"
#include "pellumar/core/dictation/DictationSoundPreferences.h"
#include "pellumar/platform/audio/UnavailableSoundPlayer.h"
#include "pellumar/platform/files/ResourceLocations.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/FakeSoundPlayer.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/TestPaths.h"

namespace pellumar::app {
namespace {

using namespace std::chrono_literals;
using Played = platform::FakeSoundPlayer::Played;
using Cue = DictationSoundCue;

class DictationSoundPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (DictationSoundSet set : DictationSoundSets::allCases) {
      for (Cue cue : DictationSoundCues::allCases) addSound(resources.path(), set, cue);
    }
  }

  QString addSound(const QString& folder, DictationSoundSet set, Cue cue) {
    const QString path = soundPath(folder, set, cue);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    return path;
  }
  static QString soundPath(const QString& folder, DictationSoundSet set, Cue cue) {
    return folder + u'/' + toString(set) + u'/' + toString(cue) + QStringLiteral(".wav");
  }
  QString resourceSound(DictationSoundSet set, Cue cue) const { return soundPath(resources.path(), set, cue); }

  DictationSoundPlayer& player(QStringList folders = {}) {
    if (!player_) {
      if (folders.isEmpty()) folders = {resources.path()};
      player_ = std::make_unique<DictationSoundPlayer>(store, output, folders, [this] { return now; });
    }
    return *player_;
  }
  void phase(const DictationPhase& from, const DictationPhase& to) { player().phaseChanged(from, to); }
  std::vector<Played> takePlayed() {
    auto played = output->played();
    output->clear();
    return played;
  }

  QTemporaryDir resources;
  std::shared_ptr<InMemorySettingsStore> store = std::make_shared<InMemorySettingsStore>();
  std::shared_ptr<platform::FakeSoundPlayer> output = std::make_shared<platform::FakeSoundPlayer>();
  std::chrono::steady_clock::time_point now = std::chrono::steady_clock::time_point() + 100s;
  std::unique_ptr<DictationSoundPlayer> player_;
};

TEST_F(DictationSoundPlayerTest, PhaseChangesPlayTheirCuesAtTheStoredVolume) {
  const auto vorn = DictationSoundSet::vorn;
  phase(DictationPhase::idle(), DictationPhase::listening());
  EXPECT_EQ(takePlayed(), (std::vector<Played>{{resourceSound(vorn, Cue::start), 0.5f, false}}));

  phase(DictationPhase::listening(), DictationPhase::transcribing());
  EXPECT_EQ(takePlayed(), (std::vector<Played>{{resourceSound(vorn, Cue::stop), 0.5f, false}}));
  now += 2500ms;
  phase(DictationPhase::transcribing(), DictationPhase::success());
  EXPECT_EQ(takePlayed(), (std::vector<Played>{{resourceSound(vorn, Cue::done), 0.5f, false}}));
  phase(DictationPhase::success(), DictationPhase::idle());
  phase(DictationPhase::idle(), DictationPhase::idle());
  EXPECT_TRUE(takePlayed().empty());

  // A quick dictation: delivered within two seconds of the stop cue, no done cue.
  phase(DictationPhase::idle(), DictationPhase::listening());
  phase(DictationPhase::listening(), DictationPhase::transcribing());
  now += 1900ms;
  phase(DictationPhase::transcribing(), DictationPhase::success());
  EXPECT_EQ(takePlayed(), (std::vector<Played>{{resourceSound(vorn, Cue::start), 0.5f, false},
                                               {resourceSound(vorn, Cue::stop), 0.5f, false}}));

  // A cancelled dictation stops; a failing one sounds the error only.
  phase(DictationPhase::idle(), DictationPhase::listening());
  phase(DictationPhase::listening(), DictationPhase::idle());
  phase(DictationPhase::idle(), DictationPhase::listening());
  phase(DictationPhase::listening(), DictationPhase::error(QStringLiteral("A")));
  phase(DictationPhase::error(QStringLiteral("A")), DictationPhase::error(QStringLiteral("A")));
  phase(DictationPhase::error(QStringLiteral("A")), DictationPhase::error(QStringLiteral("B")));
  phase(DictationPhase::error(QStringLiteral("B")), DictationPhase::idle());
  std::vector<QString> files;
  for (const Played& p : takePlayed()) files.push_back(QFileInfo(p.file).fileName());
  EXPECT_EQ(files, (std::vector<QString>{"start.wav", "stop.wav", "start.wav", "error.wav", "error.wav"}));
}

TEST_F(DictationSoundPlayerTest, SwitchedOffPlaysNothingAndForgetsNoStop) {
  store->setBool(DictationSoundPreferences::enabledKey, false);
  phase(DictationPhase::idle(), DictationPhase::listening());
  phase(DictationPhase::listening(), DictationPhase::transcribing());
  EXPECT_TRUE(takePlayed().empty());
  // The silent stop left no time behind: a done cue right after sounds.
  store->setBool(DictationSoundPreferences::enabledKey, true);
  now += 100ms;
  phase(DictationPhase::transcribing(), DictationPhase::success());
  EXPECT_EQ(takePlayed().size(), 1u);
}

TEST_F(DictationSoundPlayerTest, VolumeIsClampedAndZeroIsSilentEvenForTheFallback) {
  QFile::remove(resourceSound(DictationSoundSet::vorn, Cue::error));
  const struct {
    double stored;
    std::vector<Played> played;
  } cases[] = {
      {0.0, {}},
      {-1.0, {}},
      {3.0, {{resourceSound(DictationSoundSet::vorn, Cue::start), 1.0f, false}, {QStringLiteral("Basso"), 1.0f, true}}},
      {0.25, {{resourceSound(DictationSoundSet::vorn, Cue::start), 0.25f, false}, {QStringLiteral("Basso"), 0.25f, true}}},
  };
  for (const auto& c : cases) {
    store->setDouble(DictationSoundPreferences::volumeKey, c.stored);
    player().play(Cue::start);
    player().play(Cue::error);
    EXPECT_EQ(takePlayed(), c.played) << c.stored;
  }
}

TEST_F(DictationSoundPlayerTest, PartialSetPlaysWhatItHasAndIsLoadedOnce) {
  QFile::remove(resourceSound(DictationSoundSet::wood, Cue::done));
  QFile::remove(resourceSound(DictationSoundSet::wood, Cue::error));
  DictationSoundPreferences::setSoundSet(DictationSoundSet::wood, *store);
  player().preloadCurrentSet();
  EXPECT_EQ(output->prepared(), (std::vector<QString>{resourceSound(DictationSoundSet::wood, Cue::start),
                                                      resourceSound(DictationSoundSet::wood, Cue::stop)}));

  // Files that appear later are not looked for again.
  addSound(resources.path(), DictationSoundSet::wood, Cue::done);
  player().play(Cue::start);
  player().play(Cue::done);
  player().play(Cue::error);
  EXPECT_EQ(takePlayed(), (std::vector<Played>{{resourceSound(DictationSoundSet::wood, Cue::start), 0.5f, false},
                                               {QStringLiteral("Basso"), 0.5f, true}}));
  EXPECT_TRUE(output->prepared().empty());  // nothing prepared since
}

TEST_F(DictationSoundPlayerTest, UnknownStoredSetPlaysTheSignatureSet) {
  store->setString(DictationSoundPreferences::setKey, QStringLiteral("marimba"));
  player().play(Cue::start);
  EXPECT_EQ(takePlayed(), (std::vector<Played>{{resourceSound(DictationSoundSet::vorn, Cue::start), 0.5f, false}}));
}

TEST_F(DictationSoundPlayerTest, FirstFolderThatYieldsASoundWins) {
  QTemporaryDir second;
  for (Cue cue : DictationSoundCues::allCases) addSound(second.path(), DictationSoundSet::soft, cue);
  QFile::remove(resourceSound(DictationSoundSet::soft, Cue::stop));                      // missing in the first
  output->markUndecodable(resourceSound(DictationSoundSet::soft, Cue::done));            // unreadable in the first
  DictationSoundPreferences::setSoundSet(DictationSoundSet::soft, *store);
  player({resources.path(), second.path()});
  player().play(Cue::start);
  player().play(Cue::stop);
  now += 3s;
  player().play(Cue::done);
  EXPECT_EQ(takePlayed(), (std::vector<Played>{{resourceSound(DictationSoundSet::soft, Cue::start), 0.5f, false},
                                               {soundPath(second.path(), DictationSoundSet::soft, Cue::stop), 0.5f, false},
                                               {soundPath(second.path(), DictationSoundSet::soft, Cue::done), 0.5f, false}}));
}

TEST_F(DictationSoundPlayerTest, NewPreviewCancelsTheOneUnderWay) {
  // The preview ignores the switch and the quiet-after-stop rule, and leaves the stop time alone.
  store->setBool(DictationSoundPreferences::enabledKey, false);
  player().preview(DictationSoundSet::click);
  // The second preview comes once the first has begun, long before the first's next cue is due.
  ASSERT_TRUE(testing::waitUntil([&] { return !output->played().empty(); }, 30'000));
  player().preview(DictationSoundSet::analog);
  // The first preview's remaining cues were due before the same cues of the second, on the same
  // thread: by the second's last cue, any of them that still ran would have played.
  const QString lastCue = resourceSound(DictationSoundSet::analog, Cue::done);
  ASSERT_TRUE(testing::waitUntil(
      [&] {
        const auto sounds = output->played();
        return std::any_of(sounds.begin(), sounds.end(), [&](const Played& p) { return p.file == lastCue; });
      },
      30'000));
  std::vector<QString> played;
  for (const Played& p : takePlayed()) played.push_back(QDir(resources.path()).relativeFilePath(p.file));
  EXPECT_EQ(played, (std::vector<QString>{"click/start.wav", "analog/start.wav", "analog/stop.wav", "analog/done.wav"}));

  store->setBool(DictationSoundPreferences::enabledKey, true);
  player().play(Cue::done);
  EXPECT_EQ(takePlayed().size(), 1u);
}

TEST(DictationSoundPlayerResources, ShippedSoundsComeFromBesideTheExecutableOnly) {
  // A working directory holding a sounds folder of its own changes nothing.
  QTemporaryDir elsewhere;
  QDir().mkpath(elsewhere.filePath(QStringLiteral("Resources/Sounds/vorn")));
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
  const QStringList folders = DictationSoundPlayer::shippedSoundsDirectories();
  QDir::setCurrent(previous);
  auto resources = platform::ResourceLocations::resourcesDirectory();
  ASSERT_TRUE(resources);
  EXPECT_EQ(folders, QStringList{*resources + QStringLiteral("/Sounds")});
  EXPECT_EQ(*resources, QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/pellumar")));

  // The build tree lays the resources out the way an installation does, beside bin/.
  const QString build = QString::fromUtf8(testing::buildTree());
  for (DictationSoundSet set : DictationSoundSets::allCases) {
    for (Cue cue : DictationSoundCues::allCases) {
      EXPECT_TRUE(QFileInfo(build + QStringLiteral("/share/pellumar/Sounds/") + toString(set) + u'/' + toString(cue) +
                            QStringLiteral(".wav"))
                      .isFile())
          << qPrintable(toString(set)) << '/' << qPrintable(toString(cue));
    }
  }
  EXPECT_TRUE(QFileInfo(build + QStringLiteral("/share/pellumar/SystemSounds/Basso.wav")).isFile());
}

// The sound server is found through the environment the process started with.
PELLUMAR_CASE_STARTS_WITH("DictationSoundPlayerResources.WithoutASoundServerTheCuesWaitForOne", "PULSE_SERVER",
                          "unix:/nonexistent/pellumar-no-sound-server");

TEST(DictationSoundPlayerResources, WithoutASoundServerTheCuesWaitForOne) {
  PELLUMAR_SKIP_UNLESS_CASE_ENVIRONMENT_GIVEN();
  // A production start on a desktop whose sound server is not running (yet): the player is the
  // sound server's own, which looks for one at each cue (the platform's tests play a cue on a
  // server started afterwards), not the service that stays silent for the whole run.
  auto store = std::make_shared<InMemorySettingsStore>();
  store->setBool(DictationSoundPreferences::enabledKey, true);
  auto player = DictationSoundPlayer::forThisDesktop(store);

  ASSERT_NE(player, nullptr);
  EXPECT_EQ(dynamic_cast<const platform::UnavailableSoundPlayer*>(&player->output()), nullptr)
      << "a sound server that starts after the launch would never be heard";
  // Cues with no server go nowhere, and the player still ends with a thousand of them queued.
  for (int i = 0; i < 1000; ++i) player->play(i % 2 ? Cue::start : Cue::stop);
  player.reset();
}

}  // namespace
}  // namespace pellumar::app
