#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "catalog/ModelFileFixtures.h"
#include "pellumar/core/catalog/ModelArtifactVerifier.h"
#include "pellumar/core/catalog/NimbraModelBundle.h"
#include "pellumar/core/catalog/VerifiedEngineFiles.h"
#include "pellumar/testing/fakes/FakeFileLocations.h"

namespace pellumar {
namespace {

TEST(NimbraModelBundle, ListsSeventeenFilesWhoseSizesMakeTheTotal) {
  const auto& files = NimbraModelBundle::files();
  ASSERT_EQ(files.size(), 17u);
  EXPECT_EQ(files.front().path, "Encoder.mlpackage/Data/com.apple.CoreML/model.mlmodel");
  EXPECT_EQ(files[15].path, "config.json");
  EXPECT_EQ(files.back().path, "vocab.json");
  qint64 sum = 0;
  for (const auto& file : files) sum += file.sizeBytes;
  EXPECT_EQ(NimbraModelBundle::totalBytes(), sum);
  EXPECT_EQ(NimbraModelBundle::totalBytes(), 1267681890);
  EXPECT_EQ(VerifiedEngineCatalog::parakeetCoreMLBundleSizeBytes - NimbraModelBundle::totalBytes(), 171);
}

TEST(NimbraModelBundle, UnpinnedFilesNeverVerify) {
  EXPECT_EQ(NimbraModelBundle::revision, notYetPinned);
  EXPECT_EQ(NimbraModelBundle::configSHA256(), notYetPinned);

  // Even a file of exactly the listed size is refused while no digest is published for it.
  QTemporaryDir dir;
  const QString config = testing::writeFile(dir.filePath("config.json"), QByteArray(2917, '{'));
  const auto result = ModelArtifactVerifier::verify(config, NimbraModelBundle::configSHA256(), 2917);
  ASSERT_FALSE(result);
  EXPECT_TRUE(std::holds_alternative<ModelArtifactVerifier::VerificationError>(result.error()));
}

TEST(NimbraModelBundle, InstallsInsideTheModelsFolder) {
  QTemporaryDir dir;
  platform::FakeFileLocations locations(dir.path());
  EXPECT_EQ(*NimbraModelBundle::directory(locations), dir.path() + "/Pellumar/Models/tavrino-nimbra-multilingual-coreml");
  platform::FakeFileLocations broken(unexpected(FileSystemError{FileSystemError::Kind::notFound, "no folder"}));
  EXPECT_EQ(NimbraModelBundle::directory(broken).error().message, "no folder");
}

}  // namespace
}  // namespace pellumar
