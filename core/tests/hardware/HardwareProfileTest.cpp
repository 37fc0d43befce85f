/*
 * Checks how a computer is measured and how that measurement becomes advice on speech models. A
 * HardwareProfile is either built from fixed numbers or taken by HardwareProfile::current from
 * fake platform services. Together with a language profile it goes to the recommendation
 * functions, which pick one model for the computer or label a given model with a level, a title
 * and a reason. Models come from the verified catalogue, so the sizes and identifiers expected
 * here follow its entries and change with them.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "pellumar/core/hardware/HardwareProfile.h"
#include "pellumar/core/catalog/ModelRecommendationEngine.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/testing/fakes/FakeFileLocations.h"
#include "pellumar/testing/fakes/FakeHardwareInformation.h"
#include "pellumar/testing/QtPrinters.h"

#include "TestLanguageProfiles.h"

namespace pellumar {
namespace {

using namespace ModelRecommendationEngine;

constexpr quint64 gibibyte = 1ULL << 30;
// One tebibyte, far above what the models here require, so storage decides nothing unless a test
// passes a smaller value.
constexpr qint64 plentyOfSpace = 1LL << 40;

// Architecture and free space have defaults so that a test names only what it varies. The 10 cores
// are fixed and reappear in the expected summary.
HardwareProfile machine(quint64 memory, const QString& architecture = QStringLiteral("Apple Silicon"),
                        qint64 freeSpace = plentyOfSpace) {
  return HardwareProfile(memory, 10, architecture, freeSpace);
}

// Stands for a language outside the English and European dictation that the turbo model's fallback
// label speaks of.
const LanguageProfile japanese{QStringLiteral("ja"), TranscriptionOutputMode::spokenLanguage};

// The id must be in the catalogue, as the lookup is dereferenced at once. The result is a copy,
// which a test may alter freely.
VerifiedModel catalogueModel(const char* id) { return *VerifiedModelCatalog::model(QString::fromLatin1(id)); }

TEST(HardwareProfileTest, DerivedValues) {
  // 12884901888 is 12 * 2^30. The limit itself is not constrained; one byte less is.
  EXPECT_FALSE(machine(12884901888ULL).isMemoryConstrained());
  EXPECT_TRUE(machine(12884901887ULL).isMemoryConstrained());
  EXPECT_TRUE(machine(16 * gibibyte).hasGPUAcceleratedTranscription());
  // The architecture is compared exactly, including case, so a platform service has to report
  // "Apple Silicon" in this spelling.
  EXPECT_FALSE(machine(16 * gibibyte, QStringLiteral("apple silicon")).hasGPUAcceleratedTranscription());
  EXPECT_FALSE(machine(16 * gibibyte, QStringLiteral("x86_64")).hasGPUAcceleratedTranscription());

  // Whole gibibytes, rounded down but never below 1: half a gibibyte and zero both give 1, and so
  // does one and a half.
  EXPECT_EQ(machine(512ULL << 20).memoryGigabytes(), 1);
  EXPECT_EQ(machine(0).memoryGigabytes(), 1);
  EXPECT_EQ(machine(gibibyte + gibibyte / 2).memoryGigabytes(), 1);
  EXPECT_EQ(machine(16 * gibibyte).memoryGigabytes(), 16);
  EXPECT_EQ(machine(16 * gibibyte).summary(), QStringLiteral("16 GB memory \u2022 10 cores \u2022 Apple Silicon"));
}

TEST(HardwareProfileTest, CurrentMeasuresAtTheModelsFolder) {
  QTemporaryDir support;
  ASSERT_TRUE(support.isValid());
  platform::FakeFileLocations locations(support.path());
  platform::FakeHardwareInformation hardware;
  hardware.memory = 8 * gibibyte;
  hardware.cores = 6;
  hardware.architectureName = QStringLiteral("x86_64");
  // The fake looks up free space by path, so the path has to be derived from the same locations
  // that current() is given.
  const QString modelsFolder = *VerifiedModelCatalog::modelsDirectory(locations);
  hardware.freeSpace.insert(modelsFolder, 5'000'000'000);
  // The two folders hold very different amounts, so the result tells which of them was measured.
  hardware.freeSpace.insert(hardware.home, 7);

  EXPECT_EQ(HardwareProfile::current(hardware, locations), HardwareProfile(8 * gibibyte, 6, QStringLiteral("x86_64"), 5'000'000'000));

  // Without a models folder the home folder is measured; an unreadable capacity is 0.
  platform::FakeFileLocations nowhere(unexpected(FileSystemError{FileSystemError::Kind::notFound, QStringLiteral("no folder")}));
  EXPECT_EQ(HardwareProfile::current(hardware, nowhere).availableModelStorageBytes, 7);
  hardware.freeSpace.clear();
  EXPECT_EQ(HardwareProfile::current(hardware, locations).availableModelStorageBytes, 0);
}

// Little memory and a missing GPU are separate grounds for the smaller English model: 8 gibibyte
// of Apple Silicon meets the first alone, 16 gibibyte of x86_64 the second alone. Translation into
// English doesn't count as plain English and stays with the turbo model.
TEST(ModelRecommendationEngineTest, RecommendedWhisperModel) {
  struct Case {
    HardwareProfile hardware;
    LanguageProfile language;
    const char* model;
  };
  const Case cases[] = {
      // Exactly 12 gibibyte on Apple Silicon: every profile gets the turbo model.
      {machine(12884901888ULL), english, "whisper-large-v3-turbo"},
      {machine(12884901888ULL), englishTranslation, "whisper-large-v3-turbo"},
      {machine(12884901888ULL), german, "whisper-large-v3-turbo"},
      {machine(12884901888ULL), automatic, "whisper-large-v3-turbo"},
      {machine(12884901888ULL), LanguageProfile::hinglish(), "whisper-large-v3-turbo"},
      // One byte less, or 8 gibibyte: plain English gets Distil-Whisper, everything else the turbo model.
      {machine(12884901887ULL), english, "whisper-distil-large-v3"},
      {machine(8 * gibibyte), english, "whisper-distil-large-v3"},
      {machine(8 * gibibyte), englishTranslation, "whisper-large-v3-turbo"},
      {machine(8 * gibibyte), german, "whisper-large-v3-turbo"},
      {machine(8 * gibibyte), automatic, "whisper-large-v3-turbo"},
      {machine(8 * gibibyte), LanguageProfile::hinglish(), "whisper-large-v3-turbo"},
      // Any other architecture has no GPU transcription, whatever its memory.
      {machine(16 * gibibyte, QStringLiteral("x86_64")), english, "whisper-distil-large-v3"},
      {machine(16 * gibibyte, QStringLiteral("x86_64")), german, "whisper-large-v3-turbo"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(recommendedModelID(c.hardware, c.language), QString::fromLatin1(c.model))
        << c.hardware.summary().toStdString() << " " << c.language.id().toStdString();
  }
  EXPECT_EQ(recommendedModel(machine(8 * gibibyte), english)->id, QStringLiteral("whisper-distil-large-v3"));
  // The tier follows from the recommended model: Distil-Whisper is fast, the turbo model is
  // highAccuracy.
  EXPECT_EQ(recommendedTier(machine(8 * gibibyte), english), ModelPerformanceTier::fast);
  EXPECT_EQ(recommendedTier(machine(16 * gibibyte), english), ModelPerformanceTier::highAccuracy);
}

TEST(ModelRecommendationEngineTest, StorageComesFirst) {
  const auto small = catalogueModel("whisper-small-q8");
  const auto turbo = catalogueModel("whisper-large-v3-turbo");
  // The need is the file size plus the larger of the size and 512 MiB. Here 264464607 + 536870912
  // = 801335519, where doubling would give only 528929214. The turbo model has 574041195 bytes,
  // more than the floor, so its need is twice that.
  EXPECT_EQ(requiredStorageBytes(small), 801335519);   // the 512 MiB floor decides
  EXPECT_EQ(requiredStorageBytes(turbo), 1148082390);  // twice the size decides

  // Exactly the required amount is enough. One byte less, in the next check, changes the answer
  // for the same model, computer and language.
  EXPECT_EQ(recommendation(small, machine(16 * gibibyte, QStringLiteral("Apple Silicon"), 801335519), german).level,
            ModelRecommendationLevel::supported);
  EXPECT_EQ(recommendation(small, machine(16 * gibibyte, QStringLiteral("Apple Silicon"), 801335518), german),
            ModelRecommendation(ModelRecommendationLevel::insufficientStorage, QStringLiteral("More storage needed"),
                                QStringLiteral("Keep at least 801.3 MB free for a safe download and installation.")));
  // Storage is looked at before any other rule, so even the turbo model gets this reason on a
  // computer that could run it. Amounts are shown in decimal units: 1148082390 bytes read as 1.15
  // GB.
  EXPECT_EQ(recommendation(turbo, machine(16 * gibibyte, QStringLiteral("Apple Silicon"), 0), german).rationale,
            QStringLiteral("Keep at least 1.15 GB free for a safe download and installation."));
}

TEST(ModelRecommendationEngineTest, LabelsOfCatalogueModels) {
  using Level = ModelRecommendationLevel;
  const auto turbo = catalogueModel("whisper-large-v3-turbo");
  const auto distil = catalogueModel("whisper-distil-large-v3");
  const auto large = catalogueModel("whisper-large-v3");
  const auto small = catalogueModel("whisper-small-q8");
  const auto tiny = catalogueModel("whisper-tiny-en");
  const auto medium = catalogueModel("whisper-medium-multilingual");
  auto hinglishModel = catalogueModel("hindi2hinglish-prime");
  // For Hinglish on this computer the recommended id is the turbo model's. Only a model with that
  // id gets the "Recommended" label, so the copy borrows it to reach the reason written for
  // Hinglish, while its other fields stay its own.
  hinglishModel.id = QStringLiteral("whisper-large-v3-turbo");  // as if it were the one recommended

  // Builds a model that differs from its source only in id, size and tier. The id "sized" is not
  // one that gets recommended, so the label depends on the other rules. The model is taken by
  // value, which leaves the caller's copy unchanged.
  auto sized = [](VerifiedModel model, qint64 bytes, ModelPerformanceTier tier) {
    model.id = QStringLiteral("sized");
    model.fileSizeBytes = bytes;
    model.tier = tier;
    return model;
  };

  // Both have the same memory, so differences between mac and pc rows come from the architecture
  // alone.
  const auto mac = machine(16 * gibibyte);
  const auto pc = machine(16 * gibibyte, QStringLiteral("x86_64"));
  struct Case {
    VerifiedModel model;
    HardwareProfile hardware;
    LanguageProfile language;
    Level level;
    const char* title;
    const char* rationale;
  };
  // The sized rows mark the limits. Exactly 1000000000 bytes is still compatible on the mac, and
  // one byte more is "Larger than needed" even in the fast tier. At that same size the
  // highAccuracy tier turns to "May feel slow" on the pc. The first row shows that the label can
  // differ from the pick: recommendedModelID gives the turbo model for English on such a mac, yet
  // its label is only a fallback.
  const Case cases[] = {
      {turbo, mac, english, Level::supported, "99-language fallback",
       "English and European dictation defaults to Parakeet TDT v3 (6.9% WER). This Whisper model is the fallback "
       "for other languages."},
      {turbo, mac, japanese, Level::recommended, "Recommended",
       "Best accuracy for its size on this computer's GPU, and it handles every supported language."},
      {turbo, pc, german, Level::recommended, "Recommended",
       "The best accuracy this computer can transcribe without a noticeable wait."},
      {distil, pc, english, Level::recommended, "Recommended",
       "The best accuracy this computer can transcribe without a noticeable wait."},
      {hinglishModel, mac, LanguageProfile::hinglish(), Level::recommended, "Recommended",
       "Built for Hindi-English code-switching and Latin-script output."},
      {tiny, mac, german, Level::supported, "Compatible", "Prioritizes response time for short local dictation."},
      {small, pc, german, Level::supported, "Compatible", "Offers a different speed and accuracy trade-off."},
      {sized(small, 1'000'000'000, ModelPerformanceTier::highAccuracy), mac, german, Level::supported, "Compatible",
       "Offers a different speed and accuracy trade-off."},
      {sized(small, 1'000'000'000, ModelPerformanceTier::highAccuracy), pc, german, Level::caution, "May feel slow",
       "High Accuracy without GPU transcription can lag behind speech; manual override remains available."},
      {sized(small, 1'000'000'001, ModelPerformanceTier::fast), mac, german, Level::caution, "Larger than needed",
       "Whisper Turbo offers nearby accuracy in a fraction of the space; this remains available if you prefer it."},
      {large, mac, german, Level::caution, "Larger than needed",
       "Whisper Turbo offers nearby accuracy in a fraction of the space; this remains available if you prefer it."},
      {distil, mac, english, Level::caution, "Larger than needed",
       "Whisper Turbo offers nearby accuracy in a fraction of the space; this remains available if you prefer it."},
      {medium, pc, german, Level::caution, "Larger than needed",
       "Whisper Turbo offers nearby accuracy in a fraction of the space; this remains available if you prefer it."},
  };
  for (const auto& c : cases) {
    // Level, title and reason are compared as one value, so a change of wording has to be made
    // here too. Several rows share a model id, which is why the message adds the hardware and the
    // language.
    EXPECT_EQ(recommendation(c.model, c.hardware, c.language),
              ModelRecommendation(c.level, QString::fromUtf8(c.title), QString::fromUtf8(c.rationale)))
        << c.model.id.toStdString() << " " << c.hardware.summary().toStdString() << " " << c.language.id().toStdString();
  }
}

}  // namespace
}  // namespace pellumar
