/*
 * Offers forLaunch a complete catalogue file under PELLUMAR_TEST_CATALOGUE and checks that the
 * models still equal those of VerifiedModelCatalog. The file is valid in content and permissions,
 * so the linked launch catalogue is the one thing left to explain why it is ignored.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "pellumar/core/catalog/LaunchModelCatalogue.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"

// The launch catalogue the programs a user runs are linked with: a test catalogue file the test
// hosts would take, private and well formed, changes nothing here.
namespace pellumar {
namespace {

TEST(BuiltInLaunchCatalogue, IgnoresATestCatalogueTheTestHostsWouldTake) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("catalogue.json"));
  VerifiedModel generated;
  generated.id = QStringLiteral("generated");
  generated.displayName = QStringLiteral("Generated");
  generated.filename = QStringLiteral("ggml-generated.bin");
  generated.sourceRevision = QString(40, u'a');
  generated.sha256 = QString::fromLatin1(QCryptographicHash::hash("generated weights", QCryptographicHash::Sha256).toHex());
  // Matches the hashed text: "generated weights" is 17 bytes long, so size and hash describe the
  // same content.
  generated.fileSizeBytes = 17;
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QJsonDocument(QJsonObject{{QStringLiteral("models"), QJsonArray{generated.toJson()}}}).toJson());
  file.close();
  // Owner-only access makes the file private, so its permissions cannot be why it is ignored.
  ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));

  EXPECT_FALSE(LaunchModelCatalogue::acceptsTestCatalogue());
  // Stays empty only if the path was passed over silently; a file opened and turned down would be
  // expected to leave a reason here.
  QString refusal;
  const auto catalogue = LaunchModelCatalogue::forLaunch({{QStringLiteral("PELLUMAR_TEST_CATALOGUE"), path}}, &refusal);
  EXPECT_EQ(catalogue.models, VerifiedModelCatalog::allModels());
  EXPECT_EQ(catalogue.testEntryCount, 0u);
  EXPECT_FALSE(catalogue.testHub.has_value());
  EXPECT_EQ(catalogue.modelWithFilename(generated.filename), std::nullopt);
  EXPECT_TRUE(refusal.isEmpty()) << "nothing was read, so nothing was refused";
}

}  // namespace
}  // namespace pellumar
