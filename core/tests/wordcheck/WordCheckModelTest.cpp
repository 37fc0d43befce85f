/*
 * Pins down the fixed record of the word-check model and the rule for when its file counts as
 * installed. The first test compares the record field by field. The second puts files of chosen
 * sizes into the models directory of a temporary folder and expects the lookup to find no model,
 * whatever the size.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/core/wordcheck/WordCheckModel.h"
#include "pellumar/testing/QtPrinters.h"
#include "pellumar/testing/fakes/FakeFileLocations.h"

namespace pellumar {
namespace {

using platform::FakeFileLocations;

TEST(WordCheckModel, TheRecordDescribesTheFileAndStaysUnpinned) {
  const VerifiedModel& model = WordCheckModel::verifiedModel();
  EXPECT_EQ(model.id, "parakeet-word-check");
  EXPECT_EQ(model.displayName, "Parakeet word check");
  EXPECT_EQ(model.filename, "parakeet-ctc-110m-q8_0.gguf");
  EXPECT_EQ(model.tier, ModelPerformanceTier::fast);
  EXPECT_EQ(model.languageCapability, ModelLanguageCapability::english);
  EXPECT_EQ(model.publisher, "NVIDIA");
  EXPECT_EQ(model.upstreamRepository, "https://huggingface.co/nvidia/parakeet-tdt_ctc-110m");
  EXPECT_TRUE(model.sourceRepository.startsWith("https://huggingface.co/"));
  EXPECT_EQ(model.fileSizeBytes, 158'614'144);
  EXPECT_EQ(model.format, "GGUF (parakeet.cpp v0.5.0)");
  EXPECT_EQ(model.license, "CC-BY-4.0");
  EXPECT_EQ(model.licenseURL, "https://creativecommons.org/licenses/by/4.0/");
  EXPECT_EQ(model.attribution,
            "Parakeet word check: parakeet-tdt_ctc-110m by NVIDIA (CC-BY-4.0), its encoder and CTC head converted to "
            "GGUF by Pellumar. Runtime: parakeet.cpp (MIT) v0.5.0.");
  // No published revision or digest is known: nothing may download or trust the file yet.
  EXPECT_FALSE(model.isPinned());
  EXPECT_EQ(model.sourceRevision, notYetPinned);
  EXPECT_EQ(model.sha256, notYetPinned);
  EXPECT_FALSE(VerifiedModelCatalog::model(model.id)) << "not one of the Whisper models offered for dictation";
  // The size is given in decimal megabytes: 158,614,144 / 1,000,000 = 158.6, where units of 1024 ×
  // 1024 would give 151.3.
  EXPECT_EQ(WordCheckModel::formattedFileSize(), "158.6 MB");
}

// Opening for writing empties an earlier file, and the resize then sets the length without writing
// any content. The assertions need a void function and leave only this helper, not the calling
// test.
void writeSized(const QString& path, qint64 size) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_TRUE(file.resize(size));
}

TEST(WordCheckModel, AFileOfTheRightSizeAloneIsNotInstalled) {
  QTemporaryDir dir;
  FakeFileLocations locations(dir.path());
  VerifiedModelCatalog::VerificationCache cache;
  const auto folder = VerifiedModelCatalog::modelsDirectory(locations);
  // Must hold before the folder is dereferenced below.
  ASSERT_TRUE(folder);
  ASSERT_TRUE(QDir().mkpath(*folder));
  const QString path = *folder + "/parakeet-ctc-110m-q8_0.gguf";

  EXPECT_FALSE(WordCheckModel::installedURL(locations, cache)) << "no file";
  // One byte short, one byte over, then exact, all at the same path and with the same cache, so no
  // earlier answer may turn into a yes.
  for (const qint64 size : {158'614'143LL, 158'614'145LL, 158'614'144LL}) {
    writeSized(path, size);
    // Of the exact size but never checked against a published digest: not the model.
    EXPECT_FALSE(WordCheckModel::installedURL(locations, cache)) << size;
  }
  // The locations now yield an error instead of a folder; the lookup has to answer with nothing.
  FakeFileLocations broken(unexpected(FileSystemError{FileSystemError::Kind::notFound, "no support folder"}));
  EXPECT_FALSE(WordCheckModel::installedURL(broken, cache));
}

}  // namespace
}  // namespace pellumar
