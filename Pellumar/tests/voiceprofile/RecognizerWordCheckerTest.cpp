/*
 * Runs the word checker on a small generated model and checks which time windows yield frames, how
 * those frames are laid out, and how loading fails. The last test wires the same loader into the
 * word-check service, to show that the folder's contents decide whether a model counts as
 * installed. Each model lives in a temporary folder that is deleted with its fixture object, so
 * that object must outlive whatever uses the folder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <limits>

#include "flow/wordcheck/RecognizerWordChecker.h"
#include "pellumar/core/learning/LocalLearningPreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/runtime/wordcheck/WordCheckService.h"
#include "pellumar/testing/fixtures/TinyParakeetFolder.h"

// The word check's frames from the speech package's CTC path, over the generated 110M folder
// (random weights: the frames mean nothing, their shapes and times are what is checked).
namespace pellumar::app {
namespace {

struct Generated110M {
  Generated110M() {
    // The folder must exist before the model is written into it; the result is kept in a field
    // because a constructor cannot return it, and tests assert it first.
    QDir().mkpath(folder());
    written = pellumar::testing::writeTiny110MFolder(folder());
  }
  QString folder() const { return dir.filePath(QStringLiteral("110m")); }
  QString cache() const { return dir.filePath(QStringLiteral("compiled")); }
  QTemporaryDir dir;
  bool written = false;
};

// Fixed noise, so that the model has something to hear.
std::vector<float> noise(size_t count) {
  // The seed is fixed and the 32-bit state wraps, so every run gets the same samples. The top 24
  // bits are scaled to 0..1, shifted and shrunk to the range -0.1 to 0.1. The first state is 7 *
  // 1664525 + 1013904223 = 1025555898, which gives about -0.052.
  std::vector<float> samples(count);
  uint32_t state = 7;
  for (float& sample : samples) {
    state = state * 1664525u + 1013904223u;
    sample = 0.2f * (static_cast<float>(state >> 8) / static_cast<float>(1u << 24) - 0.5f);
  }
  return samples;
}

TEST(RecognizerWordCheckerTest, EachWindowLongEnoughGivesFramesOfTheContractsShapeFromItsOwnStart) {
  Generated110M model;
  ASSERT_TRUE(model.written);
  auto checker = RecognizerWordChecker::load(model.folder(), model.cache());
  ASSERT_TRUE(checker.hasValue()) << checker.error().toStdString();
  EXPECT_EQ((*checker)->pieces().slotCount(), 1024);

  // 48,000 samples for 3 s means 16,000 a second, so the 0.1 s minimum is 1,600 samples.
  const std::vector<float> recording = noise(48'000);  // 3 s
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  struct Row {
    const char* name;
    WordCheck::Window window;
    std::optional<double> start;  // none: the window gives no entry
    double seconds = 0;           // of audio the frames cover
  };
  // Starts and lengths are those left after clamping: {2.0, 9.0} is cut at the recording's end,
  // 3.0, leaving 1 s from 2.0.
  const Row rows[] = {
      {"0.09 s is too short", {1.0, 1.09}, std::nullopt},
      {"exactly 0.1 s is heard", {1.0, 1.1}, 1.0, 0.1},
      {"a start before the recording clamps to its first sample", {-0.5, 1.0}, 0.0, 1.0},
      {"an end past the recording clamps to its last sample", {2.0, 9.0}, 2.0, 1.0},
      {"an end before the start is empty", {2.0, 1.0}, std::nullopt},
      {"a bound that is not a number is refused", {nan, 1.0}, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto frames = (*checker)->frames(recording, {row.window});
    ASSERT_TRUE(frames.hasValue()) << frames.error().toStdString();
    // A refused window is not an error: the call succeeds with no entry for it.
    if (!row.start) {
      EXPECT_TRUE(frames->empty());
      continue;
    }
    ASSERT_EQ(frames->size(), 1u);
    const WordCheckFrames& got = frames->front();
    // One value per piece and the blank last, 80 ms a frame.
    EXPECT_EQ(got.width, 1025);
    EXPECT_DOUBLE_EQ(got.frameSeconds, 0.08);
    EXPECT_DOUBLE_EQ(got.startSeconds, *row.start);
    // The values form one flat array of 1025 per frame (1024 pieces and the blank), so a remainder
    // would mean a broken row.
    EXPECT_EQ(got.logProbabilities.size() % 1025, 0u);
    EXPECT_GE(got.count(), 1);
    // Up to two frames of difference are allowed for rounding at the edges. 1 s is 12.5 frames, so
    // 11 to 14 pass; 0.1 s is 1.25, so 1 to 3 pass.
    EXPECT_LE(std::abs(static_cast<double>(got.count()) - row.seconds / 0.08), 2.0);
  }

  // A short first window leaves only the second's frames, with its own start.
  auto two = (*checker)->frames(recording, {{0.5, 0.55}, {1.5, 2.5}});
  ASSERT_TRUE(two.hasValue());
  // Results do not line up with the windows by index once one is dropped; startSeconds tells which
  // window an entry belongs to.
  ASSERT_EQ(two->size(), 1u);
  EXPECT_DOUBLE_EQ(two->front().startSeconds, 1.5);
}

TEST(RecognizerWordCheckerTest, AFolderThatIsNoModelIsNotLoaded) {
  QTemporaryDir dir;
  QDir().mkpath(dir.filePath(QStringLiteral("empty")));
  auto checker = RecognizerWordChecker::load(dir.filePath(QStringLiteral("empty")), dir.filePath(QStringLiteral("cache")));
  ASSERT_FALSE(checker.hasValue());
  EXPECT_TRUE(checker.error().startsWith(QStringLiteral("Model failed to load: "))) << checker.error().toStdString();
}

TEST(RecognizerWordCheckerTest, TheServiceCountsAFolderWithItsConfigurationAsTheInstalledModel) {
  Generated110M model;
  ASSERT_TRUE(model.written);
  QTemporaryDir elsewhere;
  struct Row {
    const char* name;
    QString folder;
    bool installed;
  };
  const Row rows[] = {
      {"the generated folder", model.folder(), true},
      {"a folder without config.json", elsewhere.path(), false},
      {"no folder at all", elsewhere.filePath(QStringLiteral("absent")), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WordCheckService::Dependencies dependencies;
    dependencies.defaults = std::make_shared<InMemorySettingsStore>();
    // Both preferences are switched on in every row, in the store the service will read, so only
    // the folder differs between rows.
    LocalLearningPreferences preferences(*dependencies.defaults);
    preferences.setRepairsSoundAlikes(true);
    preferences.setChecksWordsByEar(true);
    dependencies.modelFolder = row.folder;
    QString asked;
    // The loader records the path it is given, so asked stays empty if it never runs. It holds
    // asked by reference, which is why asked is declared before the service and outlives it.
    dependencies.loadChecker = [&asked, cache = model.cache()](const QString& path) -> std::optional<WordCheckerLoad> {
      asked = path;
      auto loaded = RecognizerWordChecker::load(path, cache);
      if (!loaded) return WordCheckerLoad(unexpected(loaded.error()));
      return WordCheckerLoad(std::unique_ptr<WordChecker>(std::move(*loaded)));
    };
    WordCheckService service(std::move(dependencies));
    EXPECT_EQ(service.isEnabled(), row.installed);
    // The refresh must finish before the checks below, or they could run before the loader has.
    service.refresh().waitForFinished();
    EXPECT_EQ(service.hasChecker().result(), row.installed);
    EXPECT_EQ(asked, row.installed ? row.folder : QString());
  }
}

}  // namespace
}  // namespace pellumar::app
