/*
 * These tests check that a text model's file is found only when it is whole and matches its pinned
 * size and SHA-256, and that the catalogue look-up sees the disk as it is at each call. The
 * fixture writes chosen bytes to a temporary models folder and asks verifiedFile about them. One
 * verification cache lasts for a whole test, so a result remembered for earlier bytes must not
 * answer for later ones.
 */
#include "flow/textmodel/InstalledTextModelFile.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace pellumar::app {
namespace {

const QByteArray modelBytes("GGUF a small stand-in for the text model's weights");
const QString revision = QStringLiteral("0123456789abcdef0123456789abcdef01234567");

QString sha256(const QByteArray& bytes) { return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()); }

// The size always comes from modelBytes, and so does the digest unless a caller passes another.
PinnedModelSet textModelSet(const QString& digest = sha256(modelBytes)) {
  return {QStringLiteral("qwen3-1.7b-4bit"), QStringLiteral("owner/repo"), revision, QStringLiteral("qwen3-1.7b-4bit"),
          {{QStringLiteral("model.gguf"), modelBytes.size(), digest}}, {}};
}

class InstalledTextModelFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(models.isValid()); }
  // Each call replaces the file at the same path. EXPECT is used because ASSERT does not compile
  // in a function that returns a value.
  QString write(const QByteArray& bytes) {
    const QString folder = QDir(models.path()).filePath(QStringLiteral("qwen3-1.7b-4bit"));
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("model.gguf"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    return path;
  }
  std::optional<QString> found(const PinnedModelSet& set, std::optional<QString> folder) {
    return InstalledTextModelFiles::verifiedFile(set, folder, cache);
  }

  QTemporaryDir models;
  VerifiedModelCatalog::VerificationCache cache;
};

// Only the whole, unchanged file is a model the runner may load.
TEST_F(InstalledTextModelFileTest, OnlyTheFileAtItsSizeAndDigestIsFound) {
  EXPECT_EQ(found(textModelSet(), models.path()), std::nullopt) << "nothing downloaded";
  write(modelBytes.left(10));
  EXPECT_EQ(found(textModelSet(), models.path()), std::nullopt) << "a partial download";
  QByteArray changed = modelBytes;
  // Turning the leading G into X keeps the length, so the size test passes and only the digest can
  // refuse the file.
  changed[0] = 'X';
  write(changed);
  EXPECT_EQ(found(textModelSet(), models.path()), std::nullopt) << "a changed file of the same size";
  // The right bytes go to the path that was refused a moment ago. A refusal remembered by path
  // alone would make the next check fail.
  const QString path = write(modelBytes);
  EXPECT_EQ(found(textModelSet(), models.path()), path);
  EXPECT_EQ(found(textModelSet(), std::nullopt), std::nullopt) << "no models folder";
  EXPECT_EQ(found(textModelSet(notYetPinned), models.path()), std::nullopt) << "a set with no digest";
}

// The look-up reads the folder at each call: a file that arrives while the application runs is found.
TEST_F(InstalledTextModelFileTest, TheLookUpFindsTheTextModelOfTheCatalogueInTheFolderOfTheMoment) {
  PinnedModelSets::Catalogue sets;
  sets.formatting = {{InstalledTextModelFiles::textModelChoice, textModelSet()}};
  // The look-up captures this by reference, so setting it later changes what the next call sees.
  // The first call finds nothing although the file is already on disk.
  std::optional<QString> folder;
  const auto lookup = InstalledTextModelFiles::lookup(
      sets, [&folder] { return folder; }, std::make_shared<VerifiedModelCatalog::VerificationCache>());
  const QString path = write(modelBytes);
  EXPECT_EQ(lookup(), std::nullopt);
  folder = models.path();
  EXPECT_EQ(lookup(), path);
  QFile::remove(path);
  EXPECT_EQ(lookup(), std::nullopt) << "removed";

  PinnedModelSets::Catalogue none;
  // The set and the file are the same as before, but filed under another choice: the look-up goes
  // by the choice.
  none.formatting = {{VornPolishModelChoice::vellocOndrel, textModelSet()}};
  write(modelBytes);
  EXPECT_EQ(InstalledTextModelFiles::lookup(none, [&folder] { return folder; },
                                            std::make_shared<VerifiedModelCatalog::VerificationCache>())(),
            std::nullopt)
      << "a catalogue without the text model";
}

}  // namespace
}  // namespace pellumar::app
